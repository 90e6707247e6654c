// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Starting a lookup from what the name box holds: a shopkeeper's name, which
// is searched for, or a link of the marketplace, whose page is the first
// step. What is neither the marketplace's nor a name is refused, and nothing
// is loaded for it.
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
    using Kind = Lookup::Input::Kind;
    // Blanks and dots count as a name here; they are only cleaned away below.
    if (m_window->shopName().isEmpty()) {
        m_window->showError(Messages::kNoName);
        return;
    }
    // An address is recognised before the name is cleaned, which would make
    // a meaningless name of it. Another site's, or another program's, is
    // never loaded, nor is anything for the app's code or for Tmall.
    const Lookup::Input input = Lookup::RecogniseInput(m_window->shopName());
    const QString refused = input.kind == Kind::Refused   ? Messages::kNotMarketplace
                            : input.kind == Kind::AppCode ? Messages::kAppCode
                            : input.kind == Kind::Tmall   ? Messages::kTmall
                                                          : QString();
    if (!refused.isEmpty()) {
        m_window->showError(refused);
        return;
    }
    m_list1->setStringList({});
    m_list2->setStringList({});
    m_window->clearFacts();
    m_ratePageUrl.clear();
    m_shopkeeper.clear();
    m_shopPage.clear();
    m_hunt.reset();
    switch (input.kind) {
    case Kind::ShopPage:
        startAt(Stage::ShopPage, input.address, Messages::kOpeningShop);
        return;
    case Kind::ItemPage:
        startAt(Stage::ItemPage, input.address, Messages::kOpeningItem);
        return;
    case Kind::RatingPage:
        startAt(Stage::RatingPage, input.address, Messages::kFetching);
        return;
    case Kind::ShareLink:
        startAt(Stage::ShareLink, input.address, Messages::kOpeningShare);
        return;
    case Kind::Name:
    case Kind::Refused:
    case Kind::AppCode:
    case Kind::Tmall:
        break;
    }
    // The box shows what is searched for.
    m_window->setShopName(Lookup::CleanShopName(m_window->shopName()));
    m_window->lockInputs();
    go({Stage::SearchResults, Lookup::SearchAddress(m_window->shopName()), Messages::kSearching});
}

// The name box keeps the link as it was pasted. The lookup stands at the
// page the link names; a shop's page and a rating page are pages the lookup
// has followed, as if it had come from the search.
void ShopLookup::startAt(Stage stage, const QUrl &address, const QString &status)
{
    m_window->showNameFromItsStart();
    m_window->lockInputs();
    go({stage, address, status});
}
