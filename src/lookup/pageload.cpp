// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Following the browser from the search results to the shop's front page and
// on to its rating page. Only the first finished page after each navigation
// the lookup issues is handled; everything else the browser reports is not
// the lookup's business.
#include "linktests.h"
#include "lookupwindow.h"
#include "marketplacesite.h"
#include "messages.h"
#include "ratingpage.h"
#include "shoplookup.h"
#include "signin.h"
#include "text/textrules.h"
#include "walls.h"

#include <QLoggingCategory>
#include <utility>

// Why a lookup ended unread although the browser loaded its page: the host
// that answered, or the marks the page lacked, so that a rating page that
// has changed can be told from one that was never there.
Q_LOGGING_CATEGORY(lcLookup, "lumora.lookup", QtWarningMsg)

using namespace Messages;

void ShopLookup::WebTB_DocumentComplete(const DocumentSnapshot &document)
{
    if (!m_navigationArmed)
        return;
    const Stage stage = m_lookupStage;
    m_navigationArmed = false;
    m_pageTimer.stop();

    switch (stage) {
    case Stage::SearchResults:
    case Stage::ShopPage:
    case Stage::RatingPage:
    case Stage::ItemPage:
    case Stage::ShareLink:
        // An error page says nothing about the shop; without its engine the
        // browser shows no page at all.
        if (document.engineMissing) {
            endLookup(Ending::EngineMissing, kEngineMissing);
            return;
        }
        if (document.loadFailed) {
            endLookup(Ending::Unread, kUnread);
            return;
        }
        break;
    default:
        return; // the lookup expects no page
    }
    if (stage == Stage::SearchResults) {
        followShopLink(document);
        return;
    }
    if (stage == Stage::ShopPage) {
        followRatingLink(document);
        return;
    }
    if (stage == Stage::ItemPage) {
        followItemShopLink(document);
        return;
    }
    if (stage == Stage::ShareLink) {
        followShareLink(document);
        return;
    }
    readRatingPage(document);
}

void ShopLookup::readRatingPage(const DocumentSnapshot &document)
{
    const QString why = notRatingPage(document);
    if (why.isEmpty()) {
        noteShopkeeper(document);
        ExtractShopFacts(document);
    } else {
        pageUnusable(document, why);
    }
}

// Facts are read only from the shop's rating page. What stands in its place
// when the marketplace does not let the lookup in (a log-in page, a check
// that the visitor is a person, an empty page, a redirect to another host)
// says nothing about the shop, and judging it would tell the user not to buy
// from a shop that was never seen.
QString ShopLookup::notRatingPage(const DocumentSnapshot &document) const
{
    if (!Lookup::IsOnRatingHost(document.address, QUrl(m_ratePageUrl)))
        return QStringLiteral("the rating step ended on %1 (%2), not on %3")
            .arg(document.address.host(), document.address.toDisplayString(),
                 QUrl(m_ratePageUrl).host());
    if (RatingPage::MarksFound(document.bodyText, document.anchorTexts).isEmpty())
        return QStringLiteral("%1 carries none of a rating page's marks (%2)")
            .arg(document.address.toDisplayString(),
                 RatingPage::AllMarks().join(QStringLiteral(", ")));
    return QString();
}

bool ShopLookup::stepCanUse(const DocumentSnapshot &document) const
{
    switch (m_lookupStage) {
    case Stage::SearchResults:
        return Lookup::FirstLink(document.linkHrefs, Lookup::IsShopLink) >= 0 ||
               Text::FindText(MarketplaceSite::kNotFound, document.bodyText) != 0;
    case Stage::ShopPage:
        return Lookup::FirstLink(document.linkHrefs, Lookup::IsRatingLink) >= 0;
    case Stage::RatingPage:
        return notRatingPage(document).isEmpty();
    case Stage::ItemPage:
        return Lookup::FirstLink(document.linkHrefs, Lookup::IsShopLink) >= 0 ||
               Text::FindText(MarketplaceSite::kOffTheShelf, document.bodyText) != 0;
    case Stage::ShareLink:
        return Lookup::IsItemPage(document.address) || Lookup::IsShopFront(document.address) ||
               Lookup::IsRatingPage(document.address);
    }
    return false;
}

void ShopLookup::armNavigation(const QUrl &address, const QString &status)
{
    if (!status.isEmpty()) {
        m_stepStatus = status;
        m_window->setStatus(status);
    }
    m_navigationArmed = true;
    m_stepAddress = address;
    m_pageTimer.start();
    m_browser->Navigate(address);
}

void ShopLookup::followShopLink(const DocumentSnapshot &document)
{
    const qsizetype i = Lookup::FirstLink(document.linkHrefs, Lookup::IsShopLink);
    if (i >= 0) {
        // A shop link outweighs a "not found" elsewhere on the page: the
        // lookup goes on and is not reported as failed.
        m_ratePageUrl = document.linkHrefs[i];
        m_lookupStage = Stage::ShopPage;
        armNavigation(QUrl(m_ratePageUrl));
        return;
    }
    if (Text::FindText(MarketplaceSite::kNotFound, document.bodyText) != 0) {
        endLookup(Ending::NotFound, kNotFound);
        return;
    }
    // A dead end: neither a shop nor the not-found phrase.
    pageUnusable(document);
}

void ShopLookup::followRatingLink(const DocumentSnapshot &document)
{
    noteShopkeeper(document);
    const qsizetype i = Lookup::FirstLink(document.linkHrefs, Lookup::IsRatingLink);
    if (i < 0) {
        pageUnusable(document);
        return;
    }
    m_ratePageUrl = document.linkHrefs[i];
    m_lookupStage = Stage::RatingPage;
    armNavigation(QUrl(m_ratePageUrl), kFetching);
}

// An item's page leads to its seller's shop: the first link with the shape of
// a shop's front page, as on the search results. An item that the
// marketplace says is off the shelf, or whose page has no such link, is gone.
void ShopLookup::followItemShopLink(const DocumentSnapshot &document)
{
    noteShopkeeper(document);
    if (Text::FindText(MarketplaceSite::kOffTheShelf, document.bodyText) != 0) {
        endLookup(Ending::ItemGone, kItemGone);
        return;
    }
    const qsizetype i = Lookup::FirstLink(document.linkHrefs, Lookup::IsShopLink);
    if (i < 0) {
        pageUnusable(document, QString(), Ending::ItemGone);
        return;
    }
    m_ratePageUrl = document.linkHrefs[i];
    m_lookupStage = Stage::ShopPage;
    armNavigation(QUrl(m_ratePageUrl), kOpeningShop);
}

// A short link has led the browser on, by the marketplace's redirects, to an
// item's page or a shop's: the lookup goes on from there as if the link had
// named that page. Where it stopped on the share host, the page may still
// link to where it was going.
void ShopLookup::followShareLink(const DocumentSnapshot &document)
{
    const QUrl landed = document.address;
    if (Lookup::IsItemPage(landed)) {
        m_lookupStage = Stage::ItemPage;
        followItemShopLink(document);
        return;
    }
    if (Lookup::IsShopFront(landed)) {
        m_ratePageUrl = landed.toString();
        m_lookupStage = Stage::ShopPage;
        followRatingLink(document);
        return;
    }
    if (Lookup::IsRatingPage(landed)) {
        m_ratePageUrl = landed.toString();
        m_lookupStage = Stage::RatingPage;
        readRatingPage(document);
        return;
    }
    if (Lookup::IsShareLink(landed)) {
        for (const QString &link : document.linkHrefs) {
            const QUrl onward(link);
            if (Lookup::IsItemPage(onward)) {
                m_lookupStage = Stage::ItemPage;
                armNavigation(onward, kOpeningItem);
                return;
            }
            if (Lookup::IsShopFront(onward)) {
                m_ratePageUrl = link;
                m_lookupStage = Stage::ShopPage;
                armNavigation(onward, kOpeningShop);
                return;
            }
        }
    }
    pageUnusable(document);
}

void ShopLookup::noteShopkeeper(const DocumentSnapshot &document)
{
    const QString name = Lookup::ShopkeeperOf(document.bodyText);
    if (!name.isEmpty())
        m_shopkeeper = name;
}

void ShopLookup::pageUnusable(const DocumentSnapshot &document, const QString &why,
                              Ending otherwise)
{
    if (Lookup::IsWall(document)) {
        meetWall(document);
        return;
    }
    if (!why.isEmpty())
        qCWarning(lcLookup).noquote() << "the rating page was not read:" << why;
    endLookup(otherwise, otherwise == Ending::ItemGone ? kItemGone : kUnread);
}

// The person is asked; "no" ends the lookup with nothing more to say, as the
// question was the lookup's last word. "Yes" shows the wall's own page in the
// sign-in window, and the lookup waits for the person.
void ShopLookup::meetWall(const DocumentSnapshot &wall)
{
    if (!m_signIn || !m_window->askToPassWall()) {
        endLookup(Ending::Wall);
        return;
    }
    m_passingWall = true;
    m_window->setStatus(kPassingWall);
    m_signIn->open(wall.address);
}

// The window's page has gone on. Once the marketplace has sent it away from
// the wall, to a page the step can use or to any of its pages that is no
// wall, the window has done its work: it closes, and the step is taken
// again, with the session the person has now. The step goes on where it
// stopped rather than from the search, which would cost up to two more
// pages and two more chances to meet a wall.
void ShopLookup::signInPageShown(const DocumentSnapshot &page)
{
    if (!m_passingWall || !Lookup::IsMarketplaceHost(page.address.host()))
        return;
    if (!stepCanUse(page) && Lookup::IsWall(page))
        return; // still the wall, or another one
    m_passingWall = false;
    m_signIn->close();
    armNavigation(m_stepAddress, m_stepStatus);
}

void ShopLookup::signInClosed()
{
    if (!std::exchange(m_passingWall, false))
        return;
    endLookup(Ending::Wall);
}

// Every lookup ends here. The inputs come back in the same order whatever
// the ending, which a screen reader follows: the search button, the name box,
// "看详细结果...", the status; then the keyboard returns, and last the user
// hears the message or the advice. The endings differ only in what the
// lookup leaves: the not-found report keeps the stage it has, a lookup that
// could not be read stops the browser, only a read rating page can be
// opened in the default browser, and a wall the person did not pass has had
// its say in the question.
void ShopLookup::endLookup(Ending ending, const QString &message)
{
    if (ending == Ending::Unread || ending == Ending::Wall)
        m_browser->Stop();
    if (ending != Ending::NotFound)
        m_lookupStage = Stage::SearchResults;
    m_window->unlockInputs(ending == Ending::Read);
    m_window->setStatus(kReady);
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
    if (!m_navigationArmed)
        return;
    m_navigationArmed = false;
    endLookup(Ending::Unread, kUnread);
}
