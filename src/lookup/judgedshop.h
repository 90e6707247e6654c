// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Whose shop a lookup judged, so that the person can tell before trusting
// the verdict: the shopkeeper's name (旺旺名) as the marketplace's pages
// write it, the shop's front page and the rating page that was read. Each
// is empty when the pages did not say.
struct JudgedShop {
    QString shopkeeper;
    QString shopPage;
    QString ratingPage;

    bool isEmpty() const
    {
        return shopkeeper.isEmpty() && shopPage.isEmpty() && ratingPage.isEmpty();
    }
    // One line each, in Chinese, as the window describes its advice; none
    // for what is not known.
    QStringList describe() const;
};
