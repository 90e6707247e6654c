// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "sessionshare.h"

#include "protocol/engineprotocol.h"
#include "protocol/marketplacesite.h"
#include "protocolpipe.h"

#include <QNetworkCookie>
#include <QTimeZone>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

using namespace EngineProtocol;

namespace {

// A leading dot marks a cookie for the domain and its subdomains; dropping it gives the bare host
// used by the marketplace check and by the origin in take. For example, ".example.com" becomes
// "example.com". The view points into the argument, so it is used within the same expression.
QStringView hostOf(const QString &domain)
{
    return domain.startsWith(u'.') ? QStringView(domain).sliced(1) : QStringView(domain);
}

// An expiry of 0 stands for a session cookie. Any other expiry is milliseconds since the epoch,
// and SameSite travels as the enum's integer.
SessionCookie toSession(const QNetworkCookie &c)
{
    SessionCookie s;
    s.name = c.name();
    s.value = c.value();
    s.domain = c.domain();
    s.path = c.path();
    s.expires = c.isSessionCookie() ? 0 : c.expirationDate().toMSecsSinceEpoch();
    s.secure = c.isSecure();
    s.httpOnly = c.isHttpOnly();
    s.sameSite = quint8(c.sameSitePolicy());
    return s;
}

// This reverses toSession: expires 0 sets no date, leaving a session cookie. A SameSite number
// above Strict, the enum's last value, is ignored, leaving the default.
QNetworkCookie toNetwork(const SessionCookie &s)
{
    QNetworkCookie c(s.name, s.value);
    c.setDomain(s.domain);
    c.setPath(s.path);
    if (s.expires != 0)
        c.setExpirationDate(QDateTime::fromMSecsSinceEpoch(s.expires, QTimeZone::utc()));
    c.setSecure(s.secure);
    c.setHttpOnly(s.httpOnly);
    if (s.sameSite <= quint8(QNetworkCookie::SameSite::Strict))
        c.setSameSitePolicy(QNetworkCookie::SameSite(s.sameSite));
    return c;
}

} // namespace

// Each added or removed cookie of a marketplace host becomes one Cookie message with the removed
// flag. The lambdas use this as their context, so they stop with the SessionShare.
SessionShare::SessionShare(QWebEngineProfile *profile, ProtocolPipe *pipe, QObject *parent)
    : QObject(parent), m_profile(profile), m_pipe(pipe)
{
    const auto report = [this](const QNetworkCookie &cookie, bool removed) {
        if (!MarketplaceSite::IsMarketplaceHost(hostOf(cookie.domain())))
            return;
        Message message;
        message.kind = Kind::Cookie;
        message.cookie = toSession(cookie);
        message.removed = removed;
        m_pipe->send(message);
    };
    QWebEngineCookieStore *store = m_profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this,
            [report](const QNetworkCookie &cookie) { report(cookie, false); });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            [report](const QNetworkCookie &cookie) { report(cookie, true); });
}

void SessionShare::take(const Message &message)
{
    const SessionCookie &s = message.cookie;
    // A cookie for another site from the window is dropped, so the window can set only marketplace
    // cookies in the engine.
    if (!MarketplaceSite::IsMarketplaceHost(hostOf(s.domain)))
        return;
    // The cookie's own site, as the marketplace set it.
    QUrl origin;
    origin.setScheme(s.secure ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(hostOf(s.domain).toString());
    origin.setPath(s.path.startsWith(u'/') ? s.path : QStringLiteral("/"));
    if (message.removed)
        m_profile->cookieStore()->deleteCookie(toNetwork(s), origin);
    else
        m_profile->cookieStore()->setCookie(toNetwork(s), origin);
}
