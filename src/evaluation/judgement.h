// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "evaluateshop.h"
#include "shopfacts.h"

#include <QString>

// What the evaluation needs of the window: the facts in its fields, its
// advice box and its message box. The window implements it.
class JudgementWindow {
public:
    virtual ~JudgementWindow() = default;

    virtual ShopFacts readFacts() const = 0;
    // The advice of a judged shop (uncertified or scored) replaces the box's
    // content, with what each fact weighed (ExplainScore) for the mouse and
    // for a screen reader.
    virtual void showAdvice(const Evaluation::Outcome &outcome) = 0;
    virtual void showError(const QString &message) = 0;
};

// The evaluation's handler (the hidden button Command13): judges the shop
// whose facts stand in the window's fields.
class Judgement {
public:
    explicit Judgement(JudgementWindow *window) : m_window(window) {}

    void Command13_Click();

private:
    JudgementWindow *m_window;
};
