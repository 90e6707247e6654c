// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "marketplacesession.h"

#include "linktests.h"

bool MarketplaceSession::Keeps(const SessionCookie &c)
{
    // A leading dot, as in a domain written ".taobao.com", is dropped so that the rest is tested
    // as a host.
    const QStringView domain = QStringView(c.domain).startsWith(u'.')
                                   ? QStringView(c.domain).sliced(1)
                                   : QStringView(c.domain);
    return !c.name.isEmpty() && c.name.size() + c.value.size() <= kLargestCookie &&
           c.path.size() <= kLargestCookie && MarketplaceSite::IsMarketplaceHost(domain);
}

void MarketplaceSession::update(const SessionCookie &cookie, bool removed, const QObject *from)
{
    // A cookie that Keeps refuses is neither stored nor removed, and no signal is sent for it.
    if (!Keeps(cookie))
        return;
    qsizetype i = 0;
    // Linear search for the stored cookie that sameCookie matches; i ends equal to the size when
    // there is none.
    while (i < m_cookies.size() && !m_cookies[i].sameCookie(cookie))
        ++i;
    if (removed) {
        if (i == m_cookies.size())
            return;
        m_cookies.removeAt(i);
    } else if (i < m_cookies.size()) {
        // An identical cookie changes nothing, so no signal is sent.
        if (m_cookies[i] == cookie)
            return;
        m_cookies[i] = cookie;
    } else {
        // The oldest cookie makes room, as a browser's store does.
        if (m_cookies.size() == kMostCookies)
            m_cookies.removeFirst();
        m_cookies.append(cookie);
    }
    // Reached only when the list changed, with from passed on as given.
    emit changed(cookie, removed, from);
}
