// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "linktests.h"

#include "protocol/marketplacesite.h"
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
    // Only the first unit after the prefix is checked; what lies between it and the suffix may be
    // anything.
    return digit >= u'0' && digit <= u'9';
}

bool IsRatingLink(QStringView a)
{
    return Text::FindText(MarketplaceSite::kRatingMarker, a) != 0;
}

bool IsMarketplaceRatingLink(QStringView address)
{
    // The text test runs before the address is parsed; only a web address on a marketplace host
    // then passes, whatever the text holds.
    if (!IsRatingLink(address))
        return false;
    const QUrl url(address.toString());
    return MarketplaceSite::IsWebAddress(url) && MarketplaceSite::IsMarketplaceHost(url.host());
}

bool IsOnRatingHost(const QUrl &document, const QUrl &ratingLink)
{
    // Host names compare as the address holds them: lower case, without a
    // trailing part of the address.
    const QString host = document.host();
    // Both parts are needed: a marketplace host alone would accept the home page, and the followed
    // link's host admits a rating page on a host other than kRatingHost.
    return MarketplaceSite::IsMarketplaceHost(host) &&
           (host == MarketplaceSite::kRatingHost || host == ratingLink.host());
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
    // The checks short-circuit, so the slice runs only once both ends match; for
    // shop123.taobao.com, 18 - 4 - 11 leaves "123", and shop.taobao.com leaves an empty slice,
    // which allDigits rejects.
    return isWeb(address) && host.startsWith(u"shop") && host.endsWith(suffix) &&
           allDigits(QStringView(host).sliced(4, host.size() - 4 - suffix.size()));
}

bool IsShopFrontLink(const QUrl &address)
{
    const QString path = address.path();
    // Besides a shop host, the link may carry no path beyond "/", no user info and no explicit
    // port; query and fragment are not checked.
    return IsShopFront(address) && (path.isEmpty() || path == u"/") &&
           address.userInfo().isEmpty() && address.port() == -1;
}

QUrl LinkTarget(const QUrl &page, const QString &href)
{
    const QUrl link(href);
    // An address without a scheme, "//host" included, counts as relative and is resolved against
    // the page, taking its scheme.
    return link.isRelative() ? page.resolved(link) : link;
}

QUrl ShopFrontAddress(const QUrl &address)
{
    if (!IsShopFront(address))
        return address.adjusted(QUrl::RemoveFragment);
    QUrl front;
    front.setScheme(address.scheme());
    front.setHost(address.host());
    front.setPath(QStringLiteral("/"));
    return front;
}

bool IsItemPage(const QUrl &address)
{
    // A missing or empty id gives an empty value, which allDigits rejects.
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

QStringList ShopkeepersOf(const QString &pageText)
{
    QStringList names;
    const QStringView marker = MarketplaceSite::kShopkeeper;
    for (qsizetype at = pageText.indexOf(marker); at >= 0;
         at = pageText.indexOf(marker, at + marker.size())) {
        const QStringView rest = QStringView(pageText).sliced(at + marker.size());
        qsizetype end = 0;
        // QChar::isSpace counts line breaks as blanks, so a name stops at a space or at its line's
        // end.
        while (end < rest.size() && !rest[end].isSpace())
            ++end;
        const QString name = rest.left(end).toString();
        // A name seen before, or an empty one where a blank follows the marker at once, is
        // skipped.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QString ShopkeeperOf(const QString &pageText)
{
    const QStringList names = ShopkeepersOf(pageText);
    // Distinct names are counted: a page naming "abc" three times gives "abc", one naming "abc"
    // and "xyz" gives empty.
    return names.size() == 1 ? names.first() : QString();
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
    // The name is percent-encoded, so an "&" or "=" in it stays inside the q value.
    const QByteArray address = "http://" + MarketplaceSite::kSearchHost.toUtf8() +
                               "/browse/shop_search.htm?q=" + QUrl::toPercentEncoding(cleanedName) +
                               "&title=title&nick=nick&tab=3&s=0";
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString CleanShopName(const QString &typed)
{
    // Dots go first, then spaces: "a. b.c" becomes "abc".
    return Text::ReplaceAll(Text::ReplaceAll(typed, u".", u""), u" ", u"");
}

} // namespace Lookup
