// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/documentsnapshot.h"
#include "protocol/engineprotocol.h"

#include <QObject>
#include <QUrl>

// The lookup's browser (WebTB): it is told where to go and reports each
// finished top-level page with a snapshot of its document, after the call
// that asked for it has returned.
class Browser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Browser() override = default;

    // Loads address. Addresses other than http and https pages are not
    // loaded; they finish as failed loads.
    virtual void Navigate(const QUrl &address) = 0;
    // Abandons whatever is loading; no completion is reported for it.
    virtual void Stop() = 0;
    // A lookup may come soon: the browser gets ready for it.
    virtual void warmUp() {}
    // How long the lookup waits for a page, unless it is told otherwise.
    static constexpr int kPageLimitMs = EngineProtocol::kPageLimitMs;
    // How long the lookup waits for a page.
    virtual void setPageLimit(int milliseconds) { Q_UNUSED(milliseconds) }

signals:
    void DocumentComplete(const DocumentSnapshot &snapshot);
};
