// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The window's facts as a user and a screen reader find them, spelled here
// for the tests and never taken from the program: each field and indicator
// by its object name and by the label or caption beside it. A program that
// shows a fact in the wrong control fails the tests that read through this.
#pragma once

#include "evaluation/shopfacts.h"

#include <QString>

namespace WindowFacts {

struct Field {
    const char *control;
    const char *label; // the label beside the field
    QString ShopFacts::*fact;
};

struct Box {
    char letter; // how the tests write the flag: P, V, R, C, X
    const char *control;
    const char *caption; // what the check box's text begins with
    bool ShopFacts::*fact;
};

inline const Field kFields[] = {
    {"Text9", "卖家信用：", &ShopFacts::sellerCredit},
    {"Text7", "近期好评数：", &ShopFacts::recentGoodRatings},
    {"Text8", "近期差评数：", &ShopFacts::recentBadRatings},
    {"Text12", "注册时间：", &ShopFacts::registeredOn},
};

inline const Box kBoxes[] = {
    {'P', "Check2", "消费者保障服务", &ShopFacts::consumerProtection},
    {'V', "Check3", "违规行为", &ShopFacts::violations},
    {'R', "Check4", "退款纠纷", &ShopFacts::refundDisputes},
    {'C', "Check5", "投诉纠纷", &ShopFacts::complaintDisputes},
    {'X', "Check6", "处罚情况", &ShopFacts::penalties},
};

} // namespace WindowFacts
