// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// One cookie of the marketplace's session, as the window keeps it: what a
// browser engine needs to set it again in another helper. Two cookies with
// the same name, domain and path are the same cookie; the later replaces
// the earlier.
struct SessionCookie {
    QByteArray name;
    QByteArray value;
    QString domain; // ".taobao.com": the domain and every host below it; a host alone otherwise
    QString path;
    qint64 expires = 0; // milliseconds since the epoch, UTC; 0: it ends with the session
    bool secure = false;
    bool httpOnly = false;
    quint8 sameSite = 0; // the engine's own number: default, none, lax or strict

    bool sameCookie(const SessionCookie &o) const
    {
        return name == o.name && domain.compare(o.domain, Qt::CaseInsensitive) == 0 &&
               path == o.path;
    }
    bool operator==(const SessionCookie &o) const
    {
        return sameCookie(o) && value == o.value && expires == o.expires && secure == o.secure &&
               httpOnly == o.httpOnly && sameSite == o.sameSite;
    }
    bool operator!=(const SessionCookie &o) const { return !(*this == o); }
};
