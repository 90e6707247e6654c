// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "browser.h"

namespace Lookup {

// Whether a page that a step of the lookup could not use is a wall: the
// marketplace wants something of the person before it shows the shop, and
// a person could give it in a window. It stands on the marketplace, and
//   - it is on the log-in host, where the marketplace sends a stranger to
//     sign in,
//   - or it is the marketplace's check that the visitor is a person (its
//     own path),
//   - or it asks for a password, or shows a log-in box of the log-in host,
//   - or its text asks to drag a slider, to type a code, or to sign in
//     first.
// Anything else (an error page, an empty page, a dead end, any page of
// another site) is not: the lookup ends unread. Only a page that the step
// could not read is ever asked, so a rating page with a log-in bar, or with
// a review that quotes a wall, is read as any other.
bool IsWall(const DocumentSnapshot &page);

} // namespace Lookup
