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
    };
    Kind kind = Kind::Name;
    // Where the lookup starts, for a page or a link: the page's own address,
    // as the marketplace writes it (http, without what only tracks the visit).
    QUrl address;
};

// Recognises what was typed. An address on the marketplace, with or without
// its scheme, is the page it names; the first short link of the share host
// anywhere in the text is a share link. An address whose scheme is written
// (http:, https:, or another program's, such as file: or javascript:) that
// names no page of the marketplace is refused. Anything else is a name.
// Hosts compare as hosts: "shop1.taobao.com.example" is not the marketplace.
Input RecogniseInput(const QString &typed);

} // namespace Lookup
