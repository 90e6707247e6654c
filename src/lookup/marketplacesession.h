// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/sessioncookie.h"

#include <QList>
#include <QObject>

// The marketplace's session for one run of the program: the cookies its
// pages have set, in the window's memory and nowhere else. Every helper of
// the run is given them when it starts and tells what the marketplace sets,
// so a person who has signed in once stays signed in, also across a helper
// that was ended for idleness; the session goes when the program ends.
// Cookies of other sites are not kept, nor more than a browser would keep:
// whatever a helper sends, the session stays small.
class MarketplaceSession : public QObject {
    Q_OBJECT
public:
    // As many as a browser keeps for one site, each as large as it allows.
    static constexpr int kMostCookies = 180;
    static constexpr int kLargestCookie = 4096; // name and value, in bytes

    using QObject::QObject;

    // Whether a cookie may be kept: the marketplace's, of a size a browser
    // accepts, with a name.
    static bool Keeps(const SessionCookie &cookie);

    // A helper (from) says that the marketplace has set or removed cookie.
    // The others hear of it, if anything changed.
    void update(const SessionCookie &cookie, bool removed, const QObject *from = nullptr);
    // Every cookie, oldest first.
    QList<SessionCookie> cookies() const { return m_cookies; }

signals:
    void changed(const SessionCookie &cookie, bool removed, const QObject *from);

private:
    QList<SessionCookie> m_cookies;
};
