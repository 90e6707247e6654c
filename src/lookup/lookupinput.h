// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QUrl>

namespace Lookup {

// What was typed or pasted into the name box: a shopkeeper's name, or an
// address of one of the marketplace's pages, or the text the marketplace's
// app shares with a short link in it.
struct Input {
    enum class Kind {
        Name,       // searched for, cleaned, as the name box has always done
        ShopPage,   // a shop's front page
        ItemPage,   // an item's page, which links to its seller's shop
        RatingPage, // a shop's rating page
        ShareLink,  // a short link of the marketplace's app, which leads to an item or a shop
        Refused,    // an address of another site, or of another scheme: nothing is loaded
        // Nothing is loaded for these either, and each has its own message:
        AppCode, // a share text with no link, only the code that opens in the app (淘口令)
        Tmall,   // an address of Tmall, whose shops and items are not judged
    };
    Kind kind = Kind::Name;
    // Where the lookup starts, for a page or a link: the page's own address,
    // without what only tracks the visit, over http or https as given (http
    // when no scheme was written).
    QUrl address;
};

// Recognises what was typed. An address on the marketplace, with or without
// its scheme, is the page it names; the first short link of the share host
// anywhere in the text is a share link. Failing those, an address of Tmall
// is Tmall's, and a text that holds the app's code is an app code. An
// address whose scheme is written (http:, https:, or another program's,
// such as file: or javascript:) that names no page of the marketplace is
// refused. Anything else is a name. Hosts compare as hosts:
// "shop1.taobao.com.example" is not the marketplace.
Input RecogniseInput(const QString &typed);

// Whether text holds a code of the marketplace's app (淘口令): eight to
// twenty letters and digits, one letter at least, between two of the same
// currency sign, such as ￥AbCd1234￥ or €AbCd1234€. Only the app can open it.
bool HoldsAppCode(const QString &text);

} // namespace Lookup
