// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "browser.h"

#include <QObject>
#include <QTimer>

class LookupWindow;
class QStringListModel;
class SignIn;

// One lookup at a time, from the typed name to the read rating page: its
// start, its page-by-page navigation and the reading of the facts. It holds
// the lookup's values and work lists for as long as its window lives, and
// reaches the window only through LookupWindow. Handlers keep the names of
// the controls and events they belong to.
//
// A wall of the marketplace at any step (it asks the person to sign in, or
// to prove that it is a person) is offered to the person, who may pass it
// in the sign-in window; the lookup then goes on from the step where it
// stopped, with the session it now has.
class ShopLookup : public QObject {
    Q_OBJECT
public:
    // The page the lookup expects next. A lookup from a name starts at the
    // search results; one from a link at the page the link names: an item's
    // page leads to its shop's front page, and a short link of the
    // marketplace's app to an item or a shop.
    enum class Stage : qint16 {
        SearchResults = 0,
        ShopPage = 1,
        RatingPage = 2,
        ItemPage = 3,
        ShareLink = 4,
    };
    // How a lookup ended: the shop does not exist, its rating page was read,
    // it could not be read, the marketplace asked the person to pass a wall
    // and they did not, the item of a link is gone, or the browser engine is
    // missing.
    enum class Ending { NotFound, Read, Unread, Wall, ItemGone, EngineMissing };
    Q_ENUM(Ending)

    // signIn, which may be null, is where the person passes a wall; without
    // it a wall ends the lookup as the person's "no" would.
    ShopLookup(LookupWindow *window, Browser *browser, SignIn *signIn = nullptr,
               QObject *parent = nullptr);

    QString ratePageUrl() const { return m_ratePageUrl; }
    bool navigationArmed() const { return m_navigationArmed; }
    Stage lookupStage() const { return m_lookupStage; }
    QString ratePageText() const { return m_ratePageText; }
    // The shopkeeper's name (旺旺名) as the pages of the lookup wrote it;
    // empty when none did.
    QString shopkeeper() const { return m_shopkeeper; }
    // Whether the person is passing a wall in the sign-in window.
    bool passingWall() const { return m_passingWall; }
    // The work lists of the reading (List1, List2).
    QStringListModel *list1() const { return m_list1; }
    QStringListModel *list2() const { return m_list2; }

    // How long a page of the lookup may take before the lookup gives up.
    void setPageTimeout(int milliseconds)
    {
        m_pageTimer.setInterval(milliseconds);
        m_browser->setPageLimit(milliseconds);
    }
    int pageTimeout() const { return m_pageTimer.interval(); }

    // Lookup start.
    void cmdTBCX_Click();
    void txtTB_KeyPress(qint16 &keyAscii);
    // Page-load navigation and rating-page extraction.
    void WebTB_DocumentComplete(const DocumentSnapshot &document);
    void ExtractShopFacts(const DocumentSnapshot &document);

signals:
    // The lookup has ended, the window's inputs are back, and the message
    // or the judgement has been given.
    void ended(ShopLookup::Ending ending);

private:
    // Sends the browser to address, the page of the step the lookup stands
    // at; the status line says status, or keeps what it says.
    void armNavigation(const QUrl &address, const QString &status = QString());
    // A lookup from a link, at its first page.
    void startAt(Stage stage, const QUrl &address);
    void followShopLink(const DocumentSnapshot &document);
    void followRatingLink(const DocumentSnapshot &document);
    void followItemShopLink(const DocumentSnapshot &document);
    void followShareLink(const DocumentSnapshot &document);
    // The rating step: the extraction, if the page is the rating page.
    void readRatingPage(const DocumentSnapshot &document);
    void noteShopkeeper(const DocumentSnapshot &document);
    // Why the page in the rating page's place is not the rating page; empty
    // when it is.
    QString notRatingPage(const DocumentSnapshot &document) const;
    // Whether the step the lookup stands at could go on from document.
    bool stepCanUse(const DocumentSnapshot &document) const;
    // The step could not use its page: a wall, or the end of the lookup,
    // otherwise as the step ends.
    void pageUnusable(const DocumentSnapshot &document, const QString &why = QString(),
                      Ending otherwise = Ending::Unread);
    void meetWall(const DocumentSnapshot &wall);
    void signInPageShown(const DocumentSnapshot &page);
    void signInClosed();
    void endLookup(Ending ending, const QString &message = QString());
    void pageTimedOut();

    LookupWindow *m_window;
    Browser *m_browser;
    SignIn *m_signIn;
    QStringListModel *m_list1;
    QStringListModel *m_list2;
    QTimer m_pageTimer;

    QString m_ratePageUrl;
    bool m_navigationArmed = false;
    Stage m_lookupStage = Stage::SearchResults;
    QString m_ratePageText;
    QUrl m_stepAddress;   // what the step the lookup stands at asked the browser for
    QString m_stepStatus; // and what the status line says of it
    bool m_passingWall = false;
    QString m_shopkeeper;
};
