// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "headlesslookup.h"

#include "evaluation/evaluateshop.h"
#include "lookup/messages.h"

using Outcome = CheckReport::Result::Outcome;

HeadlessLookup::HeadlessLookup(Browser *browser, QObject *parent)
    : QObject(parent), m_lookup(this, browser, this)
{
}

void HeadlessLookup::lookUp(const QString &name,
                            std::function<void(const CheckReport::Result &)> done)
{
    m_result = CheckReport::Result();
    m_result.name = name;
    m_done = std::move(done);
    m_shopName = name;
    m_lookup.cmdTBCX_Click();
}

void HeadlessLookup::clearFacts()
{
    m_result.facts = ShopFacts();
}

void HeadlessLookup::showFacts(const ShopFacts &facts)
{
    m_result.facts = facts;
    m_result.outcome = Outcome::MissingFact; // until the evaluation says more
    m_result.ratingPage = m_lookup.ratePageUrl();
}

// The lookup ends with a message: the shop does not exist, its page could
// not be read, or, once it was read, a fact is missing.
void HeadlessLookup::showError(const QString &message)
{
    m_result.message = message;
    if (!m_result.read())
        m_result.outcome = message == Messages::kNotFound ? Outcome::NotFound : Outcome::Unread;
    finish();
}

void HeadlessLookup::showAdvice(const QString &advice, const QString &why)
{
    const Evaluation::Outcome judged = Evaluation::EvaluateShop(m_result.facts);
    m_result.outcome =
        judged.kind == Evaluation::Outcome::Scored ? Outcome::Scored : Outcome::Uncertified;
    m_result.score = judged.kind == Evaluation::Outcome::Scored ? judged.score : -1;
    m_result.advice = advice;
    m_result.why = why.split(u'\n', Qt::SkipEmptyParts);
    finish();
}

// The lookup's handlers are still on their way out when it ends: what came
// of it is handed on once they have returned.
void HeadlessLookup::finish()
{
    auto done = std::exchange(m_done, nullptr);
    if (!done)
        return;
    QMetaObject::invokeMethod(
        this, [done, result = m_result] { done(result); }, Qt::QueuedConnection);
}
