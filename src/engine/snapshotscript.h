// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/documentsnapshot.h"

#include <QString>
#include <QVariant>

namespace Engine {

// The script that reads the current document in one call: its address,
// whether it has a body, the body's inner text, every document.links href and every A
// element's inner text, in document order, whether it holds a password field and
// every IFRAME's address, as one JSON text.
QString SnapshotScript();

// The snapshot from the script's result; an empty or malformed result (the
// page went away meanwhile) is an empty document. Every LF of an inner text
// becomes CR LF.
DocumentSnapshot ParseSnapshot(const QVariant &result);

} // namespace Engine
