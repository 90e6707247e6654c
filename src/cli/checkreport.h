// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/shopfacts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a check found out about one name, and how it is printed: as text with
// the window's Chinese labels, or as one JSON object (JSON Lines). Pure.
namespace CheckReport {

struct Result {
    enum class Outcome {
        Scored,
        Uncertified,
        MissingFact,
        NotFound,
        Unread,
        Wall,
        ItemGone,
        SellerUnknown,
        Tmall,
    };
    QString input; // as given: a name, an address, a share text
    // The shopkeeper's name (旺旺名): the name given, or for a link the name
    // that the shop's pages wrote; empty when they wrote none.
    QString name;
    Outcome outcome = Outcome::Unread;
    ShopFacts facts; // as read; only when the rating page was read
    int score = -1;  // 0..100, only when scored
    QString advice;  // when scored or uncertified
    QStringList why; // what each fact weighed, one rule a line, when scored or uncertified
    QString message; // the window's message when no advice was given
    // Whose shop was judged: its front page, and the rating page that was
    // read; only when the rating page was read, and the front page only when
    // the pages named it.
    QString shop;
    QString ratingPage;

    bool read() const
    {
        return outcome == Outcome::Scored || outcome == Outcome::Uncertified ||
               outcome == Outcome::MissingFact;
    }
};

// The outcome's name in the JSON: "scored", "uncertified", "missing-fact",
// "not-found", "unread", "wall", "item-gone", "seller-unknown" or "tmall".
QString OutcomeName(Result::Outcome outcome);

// The nine facts, one a line, as the window labels them.
QStringList FactLines(const ShopFacts &facts);

// The block of text for one name, ending in a line break.
QString Text(const Result &result);

// The JSON object for one name, on one line, ending in a line break.
QByteArray JsonLine(const Result &result);

} // namespace CheckReport
