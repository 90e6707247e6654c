// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include "protocol/marketplacesite.h"

namespace Lookup {

// A shop's front page: "http://shop", a digit, anything, ".taobao.com/" at
// the very end. Exact and case-sensitive.
bool IsShopLink(QStringView address);

// A link to the shop's rating page: the rating host and "/user-rate"
// anywhere in the address.
bool IsRatingLink(QStringView address);

// A link of a shop's front page to its rating page that the lookup follows:
// a rating link (IsRatingLink) whose parsed address is an http or https page
// on a host of the marketplace. The front page is the seller's to write, and
// a link that only has the shape of the marketplace's, such as
// "http://evil.example/rate.taobao.com/user-rate-1", leads elsewhere.
bool IsMarketplaceRatingLink(QStringView address);

// A link to a shop's front page as the marketplace writes it today, judged
// by its parsed address: http or https, the host shop<digits>.taobao.com,
// the path "/" or none, whatever query or fragment it carries.
bool IsShopFrontLink(const QUrl &address);

// The address a link of page leads to: a link the snapshot holds as written
// (relative, or protocol-relative as "//shop1.taobao.com") is resolved
// against the page's address, as the browser resolves it.
QUrl LinkTarget(const QUrl &page, const QString &href);

// A shop's front page without what only tracks the visit: its scheme, its
// host and "/". Any other address is given back as it is, fragment aside.
QUrl ShopFrontAddress(const QUrl &address);

// Whether the document that the rating step ended on may be the shop's
// rating page: it stands on the rating host, or on the host of the rating
// link that was followed. A redirect to a log-in host or a jump to the
// marketplace's home page ends elsewhere.
bool IsOnRatingHost(const QUrl &document, const QUrl &ratingLink);

// Whether address is a page of these kinds, by its host and path alone:
// http or https; a shop's front page on shop<digits>.taobao.com; an item's
// page, item.taobao.com/item.htm with a number for id; a rating page on the
// rating host whose path begins "/user-rate-"; a short link of the share host.
bool IsShopFront(const QUrl &address);
bool IsItemPage(const QUrl &address);
bool IsRatingPage(const QUrl &address);
bool IsShareLink(const QUrl &address);

// The shopkeepers' names (旺旺名) a page writes after "掌柜：", each up to
// the end of its line or a blank, each once, in the order the page names
// them. The marketplace names a shop's keeper on the shop's pages, an
// item's seller on the item's page (in its header and in the shop's card),
// and every shop it lists.
QStringList ShopkeepersOf(const QString &pageText);

// The one shopkeeper a page names, however often; empty when it names none,
// or more than one, so that who keeps the shop cannot be told.
QString ShopkeeperOf(const QString &pageText);

// Index of the first address of links that passes test, or -1.
qsizetype FirstLink(const QStringList &links, bool (*test)(QStringView));

// The shop-search address for a cleaned shopkeeper name, with the name
// percent-encoded (UTF-8) as one query value.
QUrl SearchAddress(const QString &cleanedName);

// The name as the lookup searches for it: every "." and then every " "
// removed; nothing else is touched.
QString CleanShopName(const QString &typed);

} // namespace Lookup
