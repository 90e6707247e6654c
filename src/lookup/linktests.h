// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

namespace Lookup {

// A shop's front page: "http://shop", a digit, anything, ".taobao.com/" at
// the very end. Exact and case-sensitive.
bool IsShopLink(QStringView address);

// A link to the shop's rating page: the rating host and "/user-rate"
// anywhere in the address.
bool IsRatingLink(QStringView address);

// Whether the document that the rating step ended on may be the shop's
// rating page: it stands on the rating host, or on the host of the rating
// link that was followed. A redirect to a log-in host or a jump to the
// marketplace's home page ends elsewhere.
bool IsOnRatingHost(const QUrl &document, const QUrl &ratingLink);

// Whether host is the marketplace's: its domain or a host below it. Hosts
// compare as hosts, never as text: "taobao.com.example" is not one.
bool IsMarketplaceHost(QStringView host);

// Whether host is where the marketplace asks a visitor to sign in.
bool IsLogInHost(QStringView host);

// Whether address is a page of these kinds, by its host and path alone:
// http or https; a shop's front page on shop<digits>.taobao.com; an item's
// page, item.taobao.com/item.htm with a number for id; a rating page on the
// rating host whose path begins "/user-rate-"; a short link of the share host.
bool IsShopFront(const QUrl &address);
bool IsItemPage(const QUrl &address);
bool IsRatingPage(const QUrl &address);
bool IsShareLink(const QUrl &address);

// The shopkeeper's name (旺旺名) as a page writes it after "掌柜：", up to the
// end of its line or a blank; empty when the page says none.
QString ShopkeeperOf(const QString &pageText);

// Index of the first address of links that passes test, or -1.
qsizetype FirstLink(const QStringList &links, bool (*test)(QStringView));

// The shop-search address for a cleaned shopkeeper name, with the name
// percent-encoded (UTF-8) as one query value.
QUrl SearchAddress(const QString &cleanedName);

// The name as the lookup searches for it: every "." and then every " "
// removed; nothing else is touched.
QString CleanShopName(const QString &typed);

// Whether an address may be handed to the desktop's default browser or
// loaded by the lookup's browser: only http and https pages.
bool IsWebAddress(const QUrl &address);

} // namespace Lookup
