// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "browser.h"
#include "judgedshop.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <optional>

class LookupWindow;
class QStringListModel;
class SignIn;

// One lookup at a time, from what the name box holds to the read rating
// page: its start, its page-by-page navigation and the reading of the facts.
// It holds the lookup's values and work lists for as long as its window
// lives, and reaches the window only through LookupWindow. Handlers keep the
// names of the controls and events they belong to.
//
// A lookup is a chain of steps. Each step sends the browser to a page and
// waits for it; what the page holds decides the next step (decide()), which
// is the one place that says whether a step can use a page. A lookup from a
// name starts at the shop search; one from a link at the page the link
// names. An item's page leads to the shop of the seller it names, and to no
// other shop it links. A wall of the marketplace at any step (it asks the
// person to sign in, or to prove that it is a person) is offered to the
// person, who may pass it in the sign-in window; the step is then taken
// again, with the session the lookup now has.
class ShopLookup : public QObject {
    Q_OBJECT
public:
    // The page the lookup expects next. Back at the search results when no
    // lookup runs.
    enum class Stage : qint16 {
        SearchResults = 0,
        ShopPage = 1,
        RatingPage = 2,
        ItemPage = 3,
        ShareLink = 4,
    };
    // What the lookup waits for: nothing (no lookup runs), the page of its
    // step, or the person, who passes a wall in the sign-in window.
    enum class Waiting { Nothing, Page, Person };
    // How a lookup ended: the shop does not exist, its rating page was read,
    // it could not be read, the marketplace asked the person to pass a wall
    // and they did not, the item of a link is gone, the item's page does not
    // say who sells it, the seller's shop cannot be found, the link leads to
    // Tmall, the browser engine is missing, or it cannot run in its sandbox.
    enum class Ending {
        NotFound,
        Read,
        Unread,
        Wall,
        ItemGone,
        SellerUnknown,
        SellerNotFound,
        Tmall,
        EngineMissing,
        EngineSandboxed,
    };
    Q_ENUM(Ending)

    // signIn, which may be null, is where the person passes a wall; without
    // it a wall ends the lookup as the person's "no" would.
    ShopLookup(LookupWindow *window, Browser *browser, SignIn *signIn = nullptr,
               QObject *parent = nullptr);

    Waiting waiting() const { return m_waiting; }
    bool navigationArmed() const { return m_waiting == Waiting::Page; }
    Stage lookupStage() const { return m_step.stage; }
    QString ratePageUrl() const { return m_ratePageUrl; }
    QString ratePageText() const { return m_ratePageText; }
    // Whose shop the lookup read, once it has: the shopkeeper's name (旺旺名)
    // as the marketplace's pages write it, and the shop's front page; each
    // empty when the pages did not say.
    QString shopkeeper() const { return m_shopkeeper; }
    QString shopPage() const { return m_shopPage.toString(); }
    JudgedShop judgedShop() const { return {m_shopkeeper, shopPage(), m_ratePageUrl}; }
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

    // The message the window shows when a lookup ends so; empty when the
    // ending says nothing more (a read page is judged instead, and a wall
    // has had its say in its question).
    static QString MessageFor(Ending ending, const QString &seller = QString());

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
    // A step: the page it expects, where the browser was sent for it, and
    // what the status line says meanwhile.
    struct Step {
        Stage stage = Stage::SearchResults;
        QUrl address;
        QString status;
    };
    // The seller an item's page names, whose shop the lookup is after: the
    // shop fronts the page links that are still to be tried, in the page's
    // order, and whether the shop search for the seller's name has been
    // made, which is tried once they have all been tried.
    struct SellerHunt {
        QString seller;
        QList<QUrl> shopsLeft;
        bool searched = false;
    };
    // What the lookup does with a page its step has loaded: go on to another
    // step, take the page as that of another step (a short link has landed),
    // read it, or end. A page the step could not use ends the lookup, or
    // goes on as next says, unless it is a wall.
    struct Next {
        enum class Kind { Go, Adopt, Read, End } kind = Kind::End;
        bool usable = true;
        Step step;                      // Go, Adopt
        Ending ending = Ending::Unread; // End
        std::optional<SellerHunt> hunt; // the hunt after this move, when it changes
        QString why;                    // why the page was not used, for the log
    };

    // Where the lookup goes from page at stage. Pure: it changes nothing.
    Next decide(Stage stage, const DocumentSnapshot &page) const;
    Next fromSearchResults(const DocumentSnapshot &page) const;
    Next fromShopPage(const DocumentSnapshot &page) const;
    Next fromRatingPage(const DocumentSnapshot &page) const;
    Next fromItemPage(const DocumentSnapshot &page) const;
    Next fromShareLink(const DocumentSnapshot &page) const;
    // The next shop of hunt to try, or the search for its seller, or the end.
    static Next nextShop(SellerHunt hunt);
    // Why the page in the rating page's place is not the rating page; empty
    // when it is.
    QString notRatingPage(const DocumentSnapshot &document) const;

    // Does what next says with page.
    void act(const Next &next, const DocumentSnapshot &page);
    // The lookup stands at step: the address it followed last, of a shop's
    // front page or its rating page, is ratePageUrl.
    void standAt(const Step &step);
    // Sends the browser to the page of step, and waits for it. A step that
    // says nothing of its own keeps the status line's text.
    void go(Step step);
    // A lookup from a link, at its first page.
    void startAt(Stage stage, const QUrl &address, const QString &status);
    // The marketplace wants something of the person before it goes on.
    void meetWall(const DocumentSnapshot &wall);
    void signInPageShown(const DocumentSnapshot &page);
    void signInClosed();
    void endLookup(Ending ending);
    void pageTimedOut();

    LookupWindow *m_window;
    Browser *m_browser;
    SignIn *m_signIn;
    QStringListModel *m_list1;
    QStringListModel *m_list2;
    QTimer m_pageTimer;

    Waiting m_waiting = Waiting::Nothing;
    Step m_step;
    std::optional<SellerHunt> m_hunt;
    QString m_ratePageUrl;
    QString m_ratePageText;
    QString m_shopkeeper;
    QUrl m_shopPage;
};
