// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

// The marketplace's addresses and the phrases its pages are recognised by.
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

} // namespace MarketplaceSite
