// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

// The facts a lookup of one sample shop of the kind Normal should show, as
// the client shows them; the other kinds end without facts.
struct SampleExpectation {
    QString sellerCredit;
    QString recentGoodRatings;
    QString recentBadRatings;
    QString registeredOn;
    bool consumerProtection = false;
    bool violations = false;
    bool refundDisputes = false;
    bool complaintDisputes = false;
    bool penalties = false;
    bool uncertified = false; // no year on the rating page, so the shop gets no score
    int score = -1;           // 0..100 when scored, -1 otherwise
};

// The content of a shop's rating page, http://rate.taobao.com/user-rate-<key>.htm.
struct SampleRatingPage {
    QString key;
    QString credit;     // shown after "卖家信用: ", verbatim
    QString yearMarker; // "开店时间：", "创店时间：", or empty when the page shows no date
    QString openedOn;   // shown after the year marker, e.g. "2005-06-01"
    QString good;       // recent counts, shown as link texts
    QString neutral;
    QString bad;
    bool consumerProtection = false;
    bool noViolations = false;
    bool noPenalties = false;
    bool noRefundDisputes = false;
    bool noComplaints = false;
    bool closeLinkFirst = false; // a dismissable banner puts a "关闭" link first on the page
};

struct SampleShop {
    // How the walk from the search page to the rating page goes for this shop.
    enum class Kind {
        Normal,       // every page is there and the rating page carries the facts
        NotFound,     // the search page says "没有找到"
        NoShopLink,   // the search page lists the shop but has no front page link
        NoRateLink,   // the front page has no link to the rating page
        Hang,         // the front page response stops half way and never finishes
        RedirectLoop, // the rating page redirects in a circle
        // Walls a person can pass; once passed, the shop is Normal.
        LogInPage,     // the rating address answers with a log-in page until signed in
        LogInRedirect, // its front and rating pages send a visitor to the log-in host until signed
                       // in
        SliderCheck,   // the rating page sends a visitor to the slider check, once a session
        EmptyRating,   // the rating address answers with an empty page
    };

    // Whether the walk reaches the facts once its wall, if any, is passed.
    bool hasFacts() const
    {
        return kind == Kind::Normal || kind == Kind::LogInPage || kind == Kind::LogInRedirect ||
               kind == Kind::SliderCheck;
    }
    // Whether a visitor meets a wall of the marketplace on the way.
    bool hasWall() const
    {
        return kind == Kind::LogInPage || kind == Kind::LogInRedirect || kind == Kind::SliderCheck;
    }

    QString nick;
    Kind kind = Kind::Normal;
    QString kindName; // the kind as written in the data file
    QString shopId;   // digits; empty when the search finds nothing
    QString shopName;
    SampleRatingPage rate;
    SampleExpectation expect;

    // How an item's page is written. Every page is in the marketplace's
    // form of today: its links to the shop protocol-relative, with a
    // tracking query and without the final slash; the seller named in its
    // header and in the shop's card.
    enum class ItemKind {
        Normal,
        Gone,       // off the shelf: the page says so and no longer links the shop
        Recommends, // another shop (recommends) is recommended above the seller's own
        NoSeller,   // the page names no seller, and links the shop all the same
    };
    struct Item {
        QString id;
        ItemKind kind = ItemKind::Normal;
        QString recommends; // the nick of the shop recommended
    };
    // The shop's items: "11" and "12" after the shop id, and the others the
    // data file lists; each with a page on the item host and a short link.
    QList<Item> items;
    // The pages the seller writes (the front page, the items' descriptions)
    // carry links that have the shape of the marketplace's and lead to
    // another site, ahead of the true ones.
    bool lookAlikes = false;

    QString shopUrl() const; // http://shop<id>.taobao.com/
    QString ratingUrl() const;
    // The rating link as the front page writes it: protocol-relative,
    // //rate.taobao.com/user-rate-<key>.htm.
    QString ratingLink() const;
    // The ids of the shop's items, the item of an id (a Normal one with no
    // id when there is none), its title, its page, the short link of the
    // share host that leads to it, and the texts the marketplace's app
    // shares of it: with the short link, and with only the app's code.
    QStringList itemIds() const;
    Item item(const QString &itemId) const;
    QString itemTitle(const QString &itemId) const;
    static QString itemUrl(const QString &itemId); // http://item.taobao.com/item.htm?id=<id>
    // The page's address as a browser shows it today: https, with tracking.
    static QString itemUrlToday(const QString &itemId);
    static QString shareUrl(const QString &itemId); // http://m.tb.cn/h.<code>
    QString shareText(const QString &itemId) const;
    QString codeShareText(const QString &itemId) const;
    // The item id of a short link's code; empty when it names none.
    static QString itemOfShareCode(const QString &code);

    // Parses the data file; entries that cannot be read are skipped with a warning.
    static QList<SampleShop> parse(const QByteArray &json);
};
