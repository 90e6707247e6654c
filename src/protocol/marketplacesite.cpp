// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "marketplacesite.h"

namespace MarketplaceSite {

// Whether host is the marketplace's domain itself or a name beneath it. The dot checked just
// before the suffix keeps out a name that only ends in the same letters, such as one with extra
// letters glued to the front of the domain.
bool IsMarketplaceHost(QStringView host)
{
    if (host.endsWith(u'.'))
        host.chop(1); // the root of every name: "taobao.com." is taobao.com
    return host.compare(kDomain, Qt::CaseInsensitive) == 0 ||
           (host.size() > kDomain.size() + 1 && host.endsWith(kDomain, Qt::CaseInsensitive) &&
            host[host.size() - kDomain.size() - 1] == u'.');
}

bool IsLogInHost(QStringView host)
{
    for (QStringView logIn : MarketplaceSite::kLogInHosts) {
        // Only a whole name matches, with case ignored. A trailing dot is not dropped here, unlike
        // in the other tests.
        if (host.compare(logIn, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsTmallHost(QStringView host)
{
    constexpr QStringView kTmall = u"tmall.com";
    if (host.endsWith(u'.'))
        host.chop(1);
    // Same rule as for the marketplace: "shop.tmall.com" passes and "xtmall.com" fails.
    return host.compare(kTmall, Qt::CaseInsensitive) == 0 ||
           (host.size() > kTmall.size() + 1 && host.endsWith(kTmall, Qt::CaseInsensitive) &&
            host[host.size() - kTmall.size() - 1] == u'.');
}

bool IsWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme();
    // A relative address, a file address or any other scheme fails.
    return address.isValid() && (scheme == u"http" || scheme == u"https") &&
           !address.host().isEmpty();
}

} // namespace MarketplaceSite
