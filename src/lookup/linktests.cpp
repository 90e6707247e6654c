// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "linktests.h"

#include "marketplacesite.h"
#include "text/textrules.h"

#include <QUrlQuery>

namespace Lookup {

bool IsShopLink(QStringView a)
{
    using namespace MarketplaceSite;
    if (!a.startsWith(kShopLinkPrefix) || !a.endsWith(kShopLinkSuffix))
        return false;
    // Longer than the prefix, as the suffix is longer still: the unit right
    // after the prefix exists.
    const QChar digit = a.sliced(kShopLinkPrefix.size()).front();
    return digit >= u'0' && digit <= u'9';
}

bool IsRatingLink(QStringView a)
{
    return Text::FindText(MarketplaceSite::kRatingMarker, a) != 0;
}

bool IsOnRatingHost(const QUrl &document, const QUrl &ratingLink)
{
    // Host names compare as the address holds them: lower case, without a
    // trailing part of the address.
    const QString host = document.host();
    return !host.isEmpty() && (host == MarketplaceSite::kRatingHost || host == ratingLink.host());
}

bool IsMarketplaceHost(QStringView host)
{
    using MarketplaceSite::kDomain;
    if (host.endsWith(u'.'))
        host.chop(1); // the root of every name: "taobao.com." is taobao.com
    return host.compare(kDomain, Qt::CaseInsensitive) == 0 ||
           (host.size() > kDomain.size() + 1 && host.endsWith(kDomain, Qt::CaseInsensitive) &&
            host[host.size() - kDomain.size() - 1] == u'.');
}

bool IsLogInHost(QStringView host)
{
    for (QStringView logIn : MarketplaceSite::kLogInHosts) {
        if (host.compare(logIn, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

bool isWeb(const QUrl &address)
{
    return address.scheme() == u"http" || address.scheme() == u"https";
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

bool IsShopFront(const QUrl &address)
{
    const QString host = address.host();
    const QStringView suffix = MarketplaceSite::kShopLinkSuffix.chopped(1); // ".taobao.com"
    return isWeb(address) && host.startsWith(u"shop") && host.endsWith(suffix) &&
           allDigits(QStringView(host).sliced(4, host.size() - 4 - suffix.size()));
}

bool IsItemPage(const QUrl &address)
{
    return isWeb(address) && address.host() == MarketplaceSite::kItemHost &&
           address.path() == MarketplaceSite::kItemPath &&
           allDigits(QUrlQuery(address).queryItemValue(QStringLiteral("id")));
}

bool IsRatingPage(const QUrl &address)
{
    return isWeb(address) && address.host() == MarketplaceSite::kRatingHost &&
           address.path().startsWith(u"/user-rate-");
}

bool IsShareLink(const QUrl &address)
{
    return isWeb(address) && address.host() == MarketplaceSite::kShareHost;
}

QString ShopkeeperOf(const QString &pageText)
{
    const qsizetype at = Text::FindText(MarketplaceSite::kShopkeeper, pageText);
    if (at == 0)
        return QString();
    const QStringView rest =
        QStringView(pageText).sliced(at - 1 + MarketplaceSite::kShopkeeper.size());
    qsizetype end = 0;
    while (end < rest.size() && !rest[end].isSpace())
        ++end;
    return rest.left(end).toString();
}

qsizetype FirstLink(const QStringList &links, bool (*test)(QStringView))
{
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (test(links[i]))
            return i;
    }
    return -1;
}

QUrl SearchAddress(const QString &cleanedName)
{
    const QByteArray address = "http://" + MarketplaceSite::kSearchHost.toUtf8() +
                               "/browse/shop_search.htm?q=" + QUrl::toPercentEncoding(cleanedName) +
                               "&title=title&nick=nick&tab=3&s=0";
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString CleanShopName(const QString &typed)
{
    return Text::ReplaceAll(Text::ReplaceAll(typed, u".", u""), u" ", u"");
}

bool IsWebAddress(const QUrl &address)
{
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == u"http" || scheme == u"https") &&
           !address.host().isEmpty();
}

} // namespace Lookup
