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

    // The item of the shop's two ("11", "12" after the shop id) that is off
    // the shelf, if any; its page says so and no longer links to the shop.
    QString goneItem;

    QString shopUrl() const; // http://shop<id>.taobao.com/
    QString ratingUrl() const;
    // The shop's items: their ids, each with a page on the item host and a
    // short link of the share host that leads to it, and the text the
    // marketplace's app shares of it.
    QStringList itemIds() const;
    QString itemTitle(const QString &itemId) const;
    static QString itemUrl(const QString &itemId);  // http://item.taobao.com/item.htm?id=<id>
    static QString shareUrl(const QString &itemId); // http://m.tb.cn/h.<code>
    QString shareText(const QString &itemId) const;
    // The item id of a short link's code; empty when it names none.
    static QString itemOfShareCode(const QString &code);

    // Parses the data file; entries that cannot be read are skipped with a warning.
    static QList<SampleShop> parse(const QByteArray &json);
};
