// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "headlesslookup.h"

#include "lookup/lookupinput.h"
#include "lookup/messages.h"

using Outcome = CheckReport::Result::Outcome;

HeadlessLookup::HeadlessLookup(Browser *browser, SignIn *signIn, QObject *parent)
    : QObject(parent), m_lookup(this, browser, signIn, this), m_canSignIn(signIn != nullptr)
{
    connect(&m_lookup, &ShopLookup::ended, this, &HeadlessLookup::lookupEnded);
}

void HeadlessLookup::lookUp(const QString &name,
                            std::function<void(const CheckReport::Result &)> done)
{
    m_result = CheckReport::Result();
    m_result.input = name;
    m_done = std::move(done);
    m_shopName = name;
    m_wallOffered = false;
    m_lookup.cmdTBCX_Click();
}

void HeadlessLookup::clearFacts()
{
    m_result.facts = ShopFacts();
}

void HeadlessLookup::showFacts(const ShopFacts &facts)
{
    m_result.facts = facts;
    m_result.shop = m_lookup.shopPage();
    m_result.ratingPage = m_lookup.ratePageUrl();
}

bool HeadlessLookup::askToPassWall()
{
    return m_canSignIn && !std::exchange(m_wallOffered, true);
}

void HeadlessLookup::showAdvice(const Evaluation::Outcome &outcome)
{
    const bool scored = outcome.kind == Evaluation::Outcome::Scored;
    m_result.outcome = scored ? Outcome::Scored : Outcome::Uncertified;
    m_result.score = scored ? outcome.score : -1;
    m_result.advice = outcome.advice;
    m_result.why = Evaluation::ExplainScore(outcome);
}

// The lookup's handlers are still on their way out when it ends: what came
// of it is handed on once they have returned.
void HeadlessLookup::lookupEnded(ShopLookup::Ending ending)
{
    switch (ending) {
    case ShopLookup::Ending::Read:
        // Judged, or a fact was missing and the evaluation said so.
        if (m_result.advice.isEmpty())
            m_result.outcome = Outcome::MissingFact;
        break;
    case ShopLookup::Ending::NotFound:
    case ShopLookup::Ending::SellerNotFound:
        m_result.outcome = Outcome::NotFound;
        break;
    case ShopLookup::Ending::SellerUnknown:
        m_result.outcome = Outcome::SellerUnknown;
        break;
    case ShopLookup::Ending::Tmall:
        m_result.outcome = Outcome::Tmall;
        break;
    case ShopLookup::Ending::Wall:
        m_result.outcome = Outcome::Wall;
        m_result.message = Messages::kWall;
        break;
    case ShopLookup::Ending::ItemGone:
        m_result.outcome = Outcome::ItemGone;
        break;
    case ShopLookup::Ending::Unread:
    case ShopLookup::Ending::EngineMissing:
    case ShopLookup::Ending::EngineSandboxed:
        m_result.outcome = Outcome::Unread;
        break;
    }
    // A name is the shopkeeper's; a link says whose shop it is once a page
    // of the shop has been read.
    m_result.name = Lookup::RecogniseInput(m_result.input).kind == Lookup::Input::Kind::Name
                        ? m_result.input
                        : m_lookup.shopkeeper();
    auto done = std::exchange(m_done, nullptr);
    if (!done)
        return;
    QMetaObject::invokeMethod(
        this, [done, result = m_result] { done(result); }, Qt::QueuedConnection);
}
