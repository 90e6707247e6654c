// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>
#include <QUrl>

// The marketplace's addresses and the phrases its pages are recognised by,
// and which hosts and addresses are its own: what the lookup and the
// browser engine's helper both go by.
namespace MarketplaceSite {

inline constexpr QStringView kSearchHost = u"shopsearch.taobao.com";
inline constexpr QStringView kShopLinkPrefix = u"http://shop";  // 11 units
inline constexpr QStringView kShopLinkSuffix = u".taobao.com/"; // 12 units
inline constexpr QStringView kRatingHost = u"rate.taobao.com";
inline constexpr QStringView kRatingMarker = u"rate.taobao.com/user-rate"; // 25 units
inline constexpr QStringView kNotFound = u"没有找到";

// The marketplace's own domain: its hosts, and the cookies of its session.
inline constexpr QStringView kDomain = u"taobao.com";
// Where the marketplace asks a visitor to sign in.
inline constexpr QStringView kLogInHosts[] = {u"login.taobao.com", u"login.m.taobao.com"};
// The path of the page on which the marketplace asks a visitor to prove
// that it is a person (a slider), whatever its host.
inline constexpr QStringView kCheckPath = u"/_____tmd_____/";

// The host of an item's page, its path and the key of the item's number.
inline constexpr QStringView kItemHost = u"item.taobao.com";
inline constexpr QStringView kItemPath = u"/item.htm";
// The host of the short links that the marketplace's app shares.
inline constexpr QStringView kShareHost = u"m.tb.cn";
// What an item's page says when the item is gone.
inline constexpr QStringView kOffTheShelf = u"已下架";
// What the shop's front page and the item's page say before the
// shopkeeper's name (旺旺名).
inline constexpr QStringView kShopkeeper = u"掌柜：";

// Whether host is the marketplace's: its domain or a host below it. Hosts
// compare as hosts, never as text: "taobao.com.example" is not one.
bool IsMarketplaceHost(QStringView host);

// Whether host is where the marketplace asks a visitor to sign in.
bool IsLogInHost(QStringView host);

// Whether host is Tmall's (tmall.com or a host below it): a marketplace of
// its own, whose shops and items Lumora does not judge.
bool IsTmallHost(QStringView host);

// Whether an address may be handed to the desktop's default browser or
// loaded by the lookup's browser: only http and https pages.
bool IsWebAddress(const QUrl &address);

} // namespace MarketplaceSite
