// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The window's facts as a user and a screen reader find them, spelled here
// for the tests and never taken from the program: each field and indicator
// by its object name, and by the label or caption beside it
// (Expected::label). A program that shows a fact in the wrong control fails
// the tests that read through this.
#pragma once

#include "evaluation/shopfacts.h"

#include <QString>

namespace WindowFacts {

struct Field {
    const char *control;
    QString ShopFacts::*fact;
};

struct Box {
    char letter; // how the tests write the flag: P, V, R, C, X
    const char *control;
    bool ShopFacts::*fact;
};

inline const Field kFields[] = {
    {"Text9", &ShopFacts::sellerCredit},
    {"Text7", &ShopFacts::recentGoodRatings},
    {"Text8", &ShopFacts::recentBadRatings},
    {"Text12", &ShopFacts::registeredOn},
};

inline const Box kBoxes[] = {
    {'P', "Check2", &ShopFacts::consumerProtection}, {'V', "Check3", &ShopFacts::violations},
    {'R', "Check4", &ShopFacts::refundDisputes},     {'C', "Check5", &ShopFacts::complaintDisputes},
    {'X', "Check6", &ShopFacts::penalties},
};

} // namespace WindowFacts
