// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "checkreport.h"
#include "evaluation/judgement.h"
#include "lookup/lookupwindow.h"
#include "lookup/shoplookup.h"

#include <QObject>
#include <functional>

class Browser;
class SignIn;

// The window's lookup and judgement without the window: the same ShopLookup
// and the same evaluation, on a browser of its own, with the facts, the
// advice and the messages kept instead of shown. One name at a time. What
// came of a lookup is how the lookup ended, and what the evaluation said.
class HeadlessLookup : public QObject, public LookupWindow, public JudgementWindow {
    Q_OBJECT
public:
    // With signIn, a wall of the marketplace opens the sign-in window, once a
    // name, without a question: asking for it was the question.
    explicit HeadlessLookup(Browser *browser, SignIn *signIn = nullptr, QObject *parent = nullptr);

    // Looks name up; done gets what came of it, after this call has
    // returned.
    void lookUp(const QString &name, std::function<void(const CheckReport::Result &)> done);

    // What the lookup and the evaluation see of a window.
    QString shopName() const override { return m_shopName; }
    void setShopName(const QString &name) override { m_shopName = name; }
    bool canSearch() const override { return true; }
    void clearFacts() override;
    void showFacts(const ShopFacts &facts) override;
    void lockInputs() override {}
    void unlockInputs(bool) override {}
    void returnKeyboard() override {}
    void setStatus(const QString &) override {}
    void showError(const QString &message) override { m_result.message = message; }
    bool askToPassWall() override;
    void judge() override { m_judgement.Command13_Click(); }
    ShopFacts readFacts() const override { return m_result.facts; }
    void showAdvice(const Evaluation::Outcome &outcome) override;

private:
    void lookupEnded(ShopLookup::Ending ending);

    ShopLookup m_lookup;
    Judgement m_judgement{this};
    bool m_canSignIn;
    bool m_wallOffered = false;
    QString m_shopName;
    CheckReport::Result m_result;
    std::function<void(const CheckReport::Result &)> m_done;
};
