// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Starting a lookup from the shopkeeper name in the name box.
#include "linktests.h"
#include "lookupinput.h"
#include "lookupwindow.h"
#include "messages.h"
#include "shoplookup.h"
#include "signin.h"

#include <QStringListModel>

ShopLookup::ShopLookup(LookupWindow *window, Browser *browser, SignIn *signIn, QObject *parent)
    : QObject(parent), m_window(window), m_browser(browser), m_signIn(signIn),
      m_list1(new QStringListModel(this)), m_list2(new QStringListModel(this))
{
    connect(m_browser, &Browser::DocumentComplete, this, &ShopLookup::WebTB_DocumentComplete);
    if (m_signIn) {
        connect(m_signIn, &SignIn::pageShown, this, &ShopLookup::signInPageShown);
        connect(m_signIn, &SignIn::closed, this, &ShopLookup::signInClosed);
    }
    m_pageTimer.setSingleShot(true);
    setPageTimeout(Browser::kPageLimitMs);
    connect(&m_pageTimer, &QTimer::timeout, this, &ShopLookup::pageTimedOut);
}

void ShopLookup::txtTB_KeyPress(qint16 &keyAscii)
{
    if (keyAscii == 13 && m_window->canSearch())
        cmdTBCX_Click();
}

void ShopLookup::cmdTBCX_Click()
{
    // Blanks and dots count as a name here; they are only cleaned away below.
    if (m_window->shopName().isEmpty()) {
        m_window->showError(Messages::kNoName);
        return;
    }
    // An address is recognised before the name is cleaned, which would make
    // a meaningless name of it. Another site's, or another program's, is
    // never loaded.
    const Lookup::Input input = Lookup::RecogniseInput(m_window->shopName());
    if (input.kind == Lookup::Input::Kind::Refused) {
        m_window->showError(Messages::kNotMarketplace);
        return;
    }
    m_list1->setStringList({});
    m_list2->setStringList({});
    m_window->clearFacts();
    m_ratePageUrl.clear();
    m_shopkeeper.clear();
    switch (input.kind) {
    case Lookup::Input::Kind::ShopPage:
        startAt(Stage::ShopPage, input.address);
        return;
    case Lookup::Input::Kind::ItemPage:
        startAt(Stage::ItemPage, input.address);
        return;
    case Lookup::Input::Kind::RatingPage:
        startAt(Stage::RatingPage, input.address);
        return;
    case Lookup::Input::Kind::ShareLink:
        startAt(Stage::ShareLink, input.address);
        return;
    case Lookup::Input::Kind::Name:
    case Lookup::Input::Kind::Refused:
        break;
    }
    // The box shows what is searched for.
    m_window->setShopName(Lookup::CleanShopName(m_window->shopName()));
    m_window->lockInputs();
    armNavigation(Lookup::SearchAddress(m_window->shopName()), Messages::kSearching);
}

// The name box keeps the link as it was pasted. The lookup stands at the
// page the link names; a shop's page and a rating page are pages the lookup
// has followed, as if it had come from the search.
void ShopLookup::startAt(Stage stage, const QUrl &address)
{
    m_window->showNameFromItsStart();
    m_window->lockInputs();
    m_lookupStage = stage;
    if (stage == Stage::ShopPage || stage == Stage::RatingPage)
        m_ratePageUrl = address.toString();
    armNavigation(address, stage == Stage::ShopPage     ? Messages::kOpeningShop
                           : stage == Stage::RatingPage ? Messages::kFetching
                           : stage == Stage::ItemPage   ? Messages::kOpeningItem
                                                        : Messages::kOpeningShare);
}
