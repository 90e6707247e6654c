// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Following the browser from page to page: each step sends it to one page
// and waits for it; only the first finished page after each navigation the
// lookup issues is handled, and everything else the browser reports is not
// the lookup's business. What a page leads to is decided in lookupsteps.cpp;
// walls in lookupwalls.cpp. Every lookup ends here.
#include "linktests.h"
#include "lookupwindow.h"
#include "messages.h"
#include "shoplookup.h"
#include "walls.h"

#include <QLoggingCategory>

// Why a lookup ended unread although the browser loaded its page: the host
// that answered, or the marks the page lacked, so that a rating page that
// has changed can be told from one that was never there.
Q_LOGGING_CATEGORY(lcLookup, "lumora.lookup", QtWarningMsg)

void ShopLookup::WebTB_DocumentComplete(const DocumentSnapshot &document)
{
    if (m_waiting != Waiting::Page)
        return;
    m_waiting = Waiting::Nothing;
    // An error page says nothing about the shop; without its engine the
    // browser shows no page at all.
    switch (document.failure) {
    case DocumentSnapshot::Failure::None:
        act(decide(m_step.stage, document), document);
        return;
    case DocumentSnapshot::Failure::Load:
        endLookup(Ending::Unread);
        return;
    case DocumentSnapshot::Failure::EngineMissing:
        endLookup(Ending::EngineMissing);
        return;
    case DocumentSnapshot::Failure::EngineSandbox:
        endLookup(Ending::EngineSandboxed);
        return;
    }
}

void ShopLookup::act(const Next &next, const DocumentSnapshot &page)
{
    if (next.kind == Next::Kind::Adopt) {
        // The page is that of another step: the lookup stands at that step
        // now, and a wall there takes it again.
        standAt(next.step);
        act(decide(m_step.stage, page), page);
        return;
    }
    if (!next.usable && Lookup::IsWall(page)) {
        meetWall(page);
        return;
    }
    if (!next.why.isEmpty())
        qCWarning(lcLookup).noquote() << "the rating page was not read:" << next.why;
    if (next.hunt)
        m_hunt = next.hunt;
    switch (next.kind) {
    case Next::Kind::Go:
        if (next.step.stage == Stage::RatingPage) {
            // The shop's own page, which leads to the rating page: whose it
            // is, and its address.
            m_shopPage = Lookup::ShopFrontAddress(
                Lookup::IsShopFront(page.address) ? page.address : m_step.address);
            m_shopkeeper = m_hunt ? m_hunt->seller : Lookup::ShopkeeperOf(page.bodyText);
        }
        go(next.step);
        return;
    case Next::Kind::Read:
        ExtractShopFacts(page);
        return;
    case Next::Kind::Adopt:
    case Next::Kind::End:
        break;
    }
    endLookup(next.ending);
}

void ShopLookup::standAt(const Step &step)
{
    m_step = step;
    if (step.stage == Stage::ShopPage || step.stage == Stage::RatingPage)
        m_ratePageUrl = step.address.toString();
}

void ShopLookup::go(Step step)
{
    if (step.status.isEmpty())
        step.status = m_step.status;
    else
        m_window->setStatus(step.status);
    standAt(step);
    m_waiting = Waiting::Page;
    m_pageTimer.start();
    m_browser->Navigate(step.address);
}

QString ShopLookup::MessageFor(Ending ending, const QString &seller)
{
    switch (ending) {
    case Ending::NotFound:
        return Messages::kNotFound;
    case Ending::Unread:
        return Messages::kUnread;
    case Ending::ItemGone:
        return Messages::kItemGone;
    case Ending::SellerUnknown:
        return Messages::kSellerUnknown;
    case Ending::SellerNotFound:
        return Messages::kSellerNotFound.arg(seller);
    case Ending::Tmall:
        return Messages::kTmall;
    case Ending::EngineMissing:
        return Messages::kEngineMissing;
    case Ending::EngineSandboxed:
        return Messages::kEngineSandboxed;
    case Ending::Read:
    case Ending::Wall:
        break;
    }
    return QString();
}

// Every lookup ends here. The inputs come back in the same order whatever
// the ending, which a screen reader follows: the search button, the name box,
// "看详细结果...", the status; then the keyboard returns, and last the user
// hears the message or the advice. The endings differ only in what the
// lookup leaves: a lookup that could not be read stops the browser, only a
// read rating page can be opened in the default browser, and a wall the
// person did not pass has had its say in the question.
void ShopLookup::endLookup(Ending ending)
{
    const QString message = MessageFor(ending, m_hunt ? m_hunt->seller : QString());
    m_waiting = Waiting::Nothing;
    if (ending == Ending::Unread || ending == Ending::Wall)
        m_browser->Stop();
    m_step = Step();
    m_window->unlockInputs(ending == Ending::Read);
    m_window->setStatus(Messages::kReady);
    m_window->returnKeyboard();
    if (ending == Ending::Read)
        m_window->judge();
    else if (!message.isEmpty())
        m_window->showError(message);
    emit ended(ending);
}

// The page limit has passed: the lookup waits for its page no more.
void ShopLookup::pageTimedOut()
{
    if (m_waiting != Waiting::Page)
        return;
    endLookup(Ending::Unread);
}
