// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "windowtest.h"

#include "expected.h"
#include "lookup/helperbrowser.h"
#include "protocol/engineprotocol.h"

#include <QApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QUrlQuery>

Q_DECLARE_METATYPE(DocumentSnapshot)

namespace {

const QString kShop = QStringLiteral("http://shop123.taobao.com/");
const QString kRate = QStringLiteral("http://rate.taobao.com/user-rate-abc.htm");
using namespace Expected;
const QString kOpeningShare = Expected::text("status", "openingShare");
const QString kOpeningItem = Expected::text("status", "openingItem");
const QString kOpeningShop = Expected::text("status", "openingShop");
const QString kItemGone = Expected::text("messages", "itemGone");
const QString kNotMarketplace = Expected::text("messages", "notMarketplace");

DocumentSnapshot resultsPage()
{
    return page(QStringLiteral("搜索结果\r\n小店"),
                {"http://www.taobao.com/", "http://shopsearch.taobao.com/browse/x.htm", kShop,
                 "http://shop999.taobao.com/"});
}

DocumentSnapshot shopPage()
{
    return page(
        QStringLiteral("店铺首页\r\n掌柜：sunny_bags"),
        {"http://item.taobao.com/item.htm?id=1", kRate, "http://rate.taobao.com/user-rate-zzz"});
}

// What the window shows of ratingPage(), as WindowFixture::facts() joins it.
const QString kRatingPageFacts = QStringLiteral("12345|12000|4|2005|P");

// A rating page with every "no problem" phrase, a deposit, credit 12345,
// year 2005, 12000 good and 4 bad recent ratings.
DocumentSnapshot ratingPage()
{
    const QString body = QStringLiteral(
        "信用评价\r\n掌柜：sunny_bags\r\n卖家信用: "
        "12345\r\n虚拟商品交易：0\r\n开店时间：2005-06-01\r\n"
        "无违规行为\r\n该会员遵守淘宝用户行为管理规则良好\r\n近30天无退款纠纷\r\n近30天无投诉\r\n"
        "卖家已提交保证金，加入消费者保障服务");
    const QStringList anchors =
        QStringLiteral("首页 关闭 a b c d e 12000 30 4 来自买家的评价").split(u' ');
    return page(body, {kShop}, anchors);
}

// The first pages of the lookup started in w come in: the search results,
// then the shop's page, which sends it to the rating page.
void reachRatingPage(WindowFixture &w, int pages = 2)
{
    if (pages >= 1)
        w.browser.finish(resultsPage());
    if (pages >= 2)
        w.browser.finish(shopPage());
}

// A log-in page in the rating page's place: a form with a password field,
// and a close link as on a rating page.
DocumentSnapshot logInPage()
{
    DocumentSnapshot s = page(QStringLiteral("亲，请登录\r\n账户名\r\n密码\r\n登录"), {},
                              {QStringLiteral("忘记密码"), QStringLiteral("关闭")});
    s.hasPasswordField = true;
    return s;
}

// Ends the lookup started in w: "notfound", "deadend", "timeout" (at a page
// limit the test made short), "login" (a log-in page at the rating step,
// which the person does not pass),
// "missing" (a rating page without a fact), "uncertified" (one without a
// year), or anything else with ratingPage().
void endWith(WindowFixture &w, const QString &ending)
{
    if (ending == u"notfound") {
        w.browser.finish(page(QStringLiteral("没有找到")));
    } else if (ending == u"deadend") {
        w.browser.finish(page(QStringLiteral("空")));
    } else if (ending == u"timeout") {
        QTRY_VERIFY(w.button("cmdTBCX")->isEnabled());
    } else {
        if (w.form.lookup().lookupStage() != ShopLookup::Stage::RatingPage)
            reachRatingPage(w);
        w.browser.finish(ending == u"missing" ? page(QStringLiteral("开店时间：2005"))
                         : ending == u"uncertified" ? page(QStringLiteral("无违规行为，没有年份"))
                         : ending == u"login" ? logInPage()
                                              : ratingPage());
    }
}

} // namespace

class TstLookup : public QObject {
    Q_OBJECT
private slots:
    void emptyNameChangesNothing();
    void startResetsAndLocks();
    void startCleansTheName_data();
    void startCleansTheName();
    void enterStartsOnlyWhenEnabled();
    void wholeLookup();
    void eventsWhileDisarmedAreIgnored();
    void onlyFirstEventAfterNavigation();
    void shopLinkWinsOverNotFound();
    void endingsWithoutFacts_data();
    void endingsWithoutFacts();
    void timeoutEndsTheLookup_data();
    void timeoutEndsTheLookup();
    void slowPagesAreWaitedFor();
    void wallIsPassed_data();
    void wallIsPassed();
    void wallIsNotPassed_data();
    void wallIsNotPassed();
    void fromALink_data();
    void fromALink();
    void eachLookupStartsAfresh_data();
    void eachLookupStartsAfresh();
    void linkEndings_data();
    void linkEndings();
    void endingsUnlockInOrder_data();
    void endingsUnlockInOrder();
    void eachFlagInItsOwnBox_data();
    void eachFlagInItsOwnBox();
    void yearFromTheRatingPage_data();
    void yearFromTheRatingPage();
    void extractionLists();
    void adviceExplained_data();
    void adviceExplained();
    void keyboardComesBack_data();
    void keyboardComesBack();
    void keysDuringALookup_data();
    void keysDuringALookup();
    void otherWindowsKeepTheirKeys();
    void withoutTheEngineHelper_data();
    void withoutTheEngineHelper();
};

void TstLookup::emptyNameChangesNothing()
{
    WindowFixture w;
    w.setFacts("1", "2", "3", "2005", "PV");
    w.startLookup(QString());
    QCOMPARE(w.boxes, QStringList{kNoName});
    QCOMPARE(w.line("Text9")->text(), QStringLiteral("1"));
    QCOMPARE(w.flags(), QStringLiteral("PV"));
    QVERIFY(w.browser.navigations.isEmpty());
    QCOMPARE(w.stillLookingUp(), QString());
}

void TstLookup::startResetsAndLocks()
{
    WindowFixture w;
    w.setFacts("1", "2", "3", "2005", "PVRCX");
    // Both work lists hold what an earlier page left.
    w.get<QListView>("List1")->model()->insertRows(0, 2);
    w.get<QListView>("List2")->model()->insertRows(0, 3);
    w.startLookup(QStringLiteral("abc"));
    QCOMPARE(w.get<QListView>("List1")->model()->rowCount(), 0);
    QCOMPARE(w.get<QListView>("List2")->model()->rowCount(), 0);
    QCOMPARE(w.facts(), QStringLiteral("||||"));
    QCOMPARE(w.advice(), kNoAdvice);
    QVERIFY(!w.button("cmdTBCX")->isEnabled());
    QVERIFY(!w.line("txtTB")->isEnabled());
    QCOMPARE(w.status(), kSearching);
    QVERIFY(w.form.lookup().navigationArmed());
    QCOMPARE(w.form.lookup().ratePageUrl(), QString());
    QCOMPARE(w.browser.navigations.size(), 1);
    QCOMPARE(w.browser.navigations[0].toEncoded(),
             QByteArray("http://shopsearch.taobao.com/browse/"
                        "shop_search.htm?q=abc&title=title&nick=nick&tab=3&s=0"));
}

void TstLookup::startCleansTheName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char *name, const QString &typed, const QString &shown) {
        QTest::newRow(name) << typed << shown;
    };
    row("dots and blanks", "a. b.c", "abc");
    row("three blanks", "   ", "");
    row("tab and ideographic space stay", QStringLiteral("a\tb\u3000c"),
        QStringLiteral("a\tb\u3000c"));
    row("ampersand and hash", "a&b #c", "a&b#c");
    row("chinese and emoji", QStringLiteral("小 店.😀"), QStringLiteral("小店😀"));
    row("tab and ideographic space at the ends stay", QStringLiteral("\t a.b\u3000"),
        QStringLiteral("\tab\u3000"));
}

void TstLookup::startCleansTheName()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    WindowFixture w;
    w.startLookup(typed);
    QCOMPARE(w.line("txtTB")->text(), shown);
    QCOMPARE(w.browser.navigations.size(), 1);
    QCOMPARE(QUrlQuery(w.browser.navigations[0]).queryItemValue("q", QUrl::FullyDecoded), shown);
    QVERIFY(!w.button("cmdTBCX")->isEnabled());
}

void TstLookup::enterStartsOnlyWhenEnabled()
{
    WindowFixture w;
    QVERIFY(w.shown());
    w.line("txtTB")->setText(QStringLiteral("abc"));
    QTest::keyClick(w.line("txtTB"), Qt::Key_A);
    QVERIFY(w.browser.navigations.isEmpty());
    // The lookup starts as Enter goes down, not when it comes up: an Enter
    // whose press went elsewhere starts nothing.
    QTest::keyRelease(w.line("txtTB"), Qt::Key_Return);
    QVERIFY(w.browser.navigations.isEmpty());
    QTest::keyPress(w.line("txtTB"), Qt::Key_Return);
    QCOMPARE(w.browser.navigations.size(), 1);
    QTest::keyRelease(w.line("txtTB"), Qt::Key_Return);
    QCOMPARE(w.browser.navigations.size(), 1);
    // Locked: Enter starts nothing more.
    qint16 enter = 13;
    w.form.lookup().txtTB_KeyPress(enter);
    QCOMPARE(w.browser.navigations.size(), 1);
    QCOMPARE(enter, qint16(13));
}

void TstLookup::wholeLookup()
{
    WindowFixture w;
    w.startLookup(QStringLiteral("abc"));
    w.browser.finish(resultsPage());
    QCOMPARE(w.form.lookup().lookupStage(), ShopLookup::Stage::ShopPage);
    QVERIFY(w.form.lookup().navigationArmed());
    QCOMPARE(w.form.lookup().ratePageUrl(), kShop);
    QCOMPARE(w.browser.navigations.last(), QUrl(kShop));
    QCOMPARE(w.status(), kSearching);

    w.browser.finish(shopPage());
    QCOMPARE(w.form.lookup().lookupStage(), ShopLookup::Stage::RatingPage);
    QCOMPARE(w.form.lookup().ratePageUrl(), kRate);
    QCOMPARE(w.status(), kFetching);
    QCOMPARE(w.browser.navigations.last(), QUrl(kRate));

    w.browser.finish(ratingPage());
    QCOMPARE(w.stillLookingUp(), QString());
    QCOMPARE(w.facts(), kRatingPageFacts);
    // 100 + 20 (credit) + 14 (good) - 3 (bad) + 16 (2005) = 147
    QCOMPARE(
        w.advice(),
        QStringLiteral("该店铺评分：100 分。经过评估，该店总体水平较好，可以放心在此店购物！"));
    QVERIFY(w.button("cmdTBURL")->isEnabled());
    QCOMPARE(w.form.lookup().ratePageUrl(), kRate);
    QVERIFY(w.boxes.isEmpty());
}

void TstLookup::eventsWhileDisarmedAreIgnored()
{
    WindowFixture w;
    w.browser.finish(ratingPage());
    QCOMPARE(w.line("Text9")->text(), QString());
    QCOMPARE(w.form.lookup().lookupStage(), ShopLookup::Stage::SearchResults);
    // After a finished lookup, a click inside the browser changes nothing.
    w.startLookup(QStringLiteral("abc"));
    reachRatingPage(w);
    w.browser.finish(ratingPage());
    const QString advice = w.advice();
    w.setFacts("", "", "", "", "");
    w.browser.finish(ratingPage());
    QCOMPARE(w.line("Text9")->text(), QString());
    QCOMPARE(w.advice(), advice);
    QCOMPARE(w.browser.navigations.size(), 3);
}

void TstLookup::onlyFirstEventAfterNavigation()
{
    WindowFixture w;
    w.startLookup(QStringLiteral("nobody"));
    w.browser.finish(page(QStringLiteral("没有找到")));
    // A frame of the results page finishing late is not the lookup's.
    w.browser.finish(resultsPage());
    QCOMPARE(w.browser.navigations.size(), 1);
    QCOMPARE(w.form.lookup().lookupStage(), ShopLookup::Stage::SearchResults);
    QCOMPARE(w.boxes.size(), 1);
}

void TstLookup::shopLinkWinsOverNotFound()
{
    WindowFixture w;
    w.startLookup(QStringLiteral("abc"));
    DocumentSnapshot both = resultsPage();
    both.bodyText += QStringLiteral("没有找到相关宝贝");
    w.browser.finish(both);
    QVERIFY(w.boxes.isEmpty());
    QCOMPARE(w.form.lookup().lookupStage(), ShopLookup::Stage::ShopPage);
    QVERIFY(!w.button("cmdTBCX")->isEnabled());
}

void TstLookup::endingsWithoutFacts_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<DocumentSnapshot>("dead");
    QTest::addColumn<QString>("message");
    DocumentSnapshot noEngine;
    noEngine.failure = DocumentSnapshot::Failure::EngineMissing;
    DocumentSnapshot sandboxed;
    sandboxed.failure = DocumentSnapshot::Failure::EngineSandbox;
    QTest::newRow("not found") << 0 << page(QStringLiteral("没有找到与“nobody”相关的店铺"))
                               << kNotFound;
    QTest::newRow("results without shop link or not-found")
        << 0 << page(QStringLiteral("搜索结果"), {"http://shop123.taobao.com/x.htm"}) << kUnread;
    QTest::newRow("results page failed to load") << 0 << failedPage() << kUnread;
    QTest::newRow("shop page without rating link")
        << 1 << page(QStringLiteral("店铺"), {"http://rate.taobao.com/other"}) << kUnread;
    QTest::newRow("shop page failed to load") << 1 << failedPage() << kUnread;
    QTest::newRow("rating page failed to load") << 2 << failedPage() << kUnread;
    QTest::newRow("empty results document") << 0 << DocumentSnapshot() << kUnread;
    QTest::newRow("no browser engine at the search") << 0 << noEngine << kEngineMissing;
    QTest::newRow("no browser engine at the rating page") << 2 << noEngine << kEngineMissing;
    QTest::newRow("a browser engine without its sandbox, as root")
        << 0 << sandboxed << Expected::text("messages", "engineSandboxed");
    // In the rating page's place, a page that says nothing about the shop,
    // and asks nothing of the person that the marketplace would.
    DocumentSnapshot gone; // the page went away before it could be read
    DocumentSnapshot bodiless = page(QString());
    bodiless.hasBody = false;
    QTest::newRow("a log-in page of another site")
        << 2 << at(logInPage(), QStringLiteral("http://rate.taobao.com.example/x")) << kUnread;
    QTest::newRow("a slider check of another site, its link followed")
        << 1
        << at(page(QStringLiteral("请按住滑块，拖动到最右边"), {"http://x.example/user-rate-1"}),
              QStringLiteral("http://taobao.com.example/"))
        << kUnread;
    QTest::newRow("empty rating page") << 2 << page(QString()) << kUnread;
    QTest::newRow("rating page without a body") << 2 << bodiless << kUnread;
    QTest::newRow("rating page gone before it was read") << 2 << gone << kUnread;
    QTest::newRow("error page at the rating step")
        << 2 << page(QStringLiteral("404 Not Found")) << kUnread;
    QTest::newRow("the marketplace's home page, whatever it says")
        << 2 << at(ratingPage(), QStringLiteral("http://www.taobao.com/")) << kUnread;
}

void TstLookup::endingsWithoutFacts()
{
    QFETCH(int, stage);
    QFETCH(DocumentSnapshot, dead);
    QFETCH(QString, message);
    WindowFixture w;
    w.button("cmdTBURL")->setEnabled(true);
    w.startLookup(QStringLiteral("abc"));
    reachRatingPage(w, stage);
    // A page that loaded but was not the rating page is named in the log:
    // the host it came from, or the marks it lacks. Nothing else is.
    QTest::failOnWarning(QRegularExpression("not read"));
    if (stage == 2 && dead.failure == DocumentSnapshot::Failure::None) {
        const bool elsewhere = !dead.address.isEmpty();
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(elsewhere ? QStringLiteral("rating step ended on %1 .*not on "
                                                          "rate\\.taobao\\.com$")
                                               .arg(QRegularExpression::escape(dead.address.host()))
                                         : QStringLiteral("user-rate-abc\\.htm carries none of a "
                                                          "rating page's marks \\(无违规行为, .*, "
                                                          "来自买家的评价\\)$")));
    }
    w.browser.finish(dead);
    QCOMPARE(w.boxes, QStringList{message});
    QCOMPARE(w.stillLookingUp(), QString());
    QVERIFY(!w.button("cmdTBURL")->isEnabled());
    QCOMPARE(w.line("Text9")->text(), QString());
    QCOMPARE(w.flags(), QString());
    QCOMPARE(w.advice(), kNoAdvice);
}

void TstLookup::timeoutEndsTheLookup_data()
{
    QTest::addColumn<int>("pagesFinished");
    QTest::newRow("the search never finishes") << 0;
    QTest::newRow("the shop page never finishes") << 1;
    QTest::newRow("the rating page never finishes") << 2;
}

void TstLookup::timeoutEndsTheLookup()
{
    QFETCH(int, pagesFinished);
    WindowFixture w;
    w.form.setPageTimeout(50);
    w.startLookup(QStringLiteral("abc"));
    reachRatingPage(w, pagesFinished);
    QTRY_COMPARE(w.boxes, QStringList{kUnread});
    QVERIFY(w.browser.stops >= 1);
    QCOMPARE(w.stillLookingUp(), QString());
    // The page that finally arrives is no longer the lookup's.
    w.browser.finish(shopPage());
    QCOMPARE(w.browser.navigations.size(), pagesFinished + 1);
    QCOMPARE(w.boxes.size(), 1);
}

// A lookup waits for its page: whatever else the window handles meanwhile
// (everything queued, nothing due yet) ends nothing.
void TstLookup::slowPagesAreWaitedFor()
{
    WindowFixture w;
    w.startLookup(QStringLiteral("abc"));
    QCoreApplication::processEvents();
    w.browser.finish(resultsPage());
    QCoreApplication::processEvents();
    QVERIFY(w.boxes.isEmpty());
    QVERIFY(w.form.lookup().navigationArmed());
    QCOMPARE(w.form.lookup().lookupStage(), ShopLookup::Stage::ShopPage);
}

namespace {

// The address each step of a name's lookup asks for, and a page the step
// can use.
const QUrl kSearch(QStringLiteral("http://shopsearch.taobao.com/browse/"
                                  "shop_search.htm?q=abc&title=title&nick=nick&tab=3&s=0"));
const QList<QUrl> kStepAddresses = {kSearch, QUrl(kShop), QUrl(kRate)};
DocumentSnapshot usablePage(int stage)
{
    return at(stage == 0   ? resultsPage()
              : stage == 1 ? shopPage()
                           : ratingPage(),
              kStepAddresses[stage].toString());
}
const QString kLogInAddress = QStringLiteral("http://login.taobao.com/member/login.jhtml"
                                             "?redirectURL=http%3A%2F%2Fshopsearch.taobao.com%2F");

const QString kItem = QStringLiteral("http://item.taobao.com/item.htm?id=12311");
const QString kShare = QStringLiteral("https://m.tb.cn/h.5aBcDeF?tk=XyZ12");

// An item's page: the shop's other pages first, then its front page.
DocumentSnapshot itemPage()
{
    return at(page(QStringLiteral("春季新款\r\n掌柜：sunny_bags"),
                   {"http://shop123.taobao.com/search.htm", "http://www.taobao.com/", kShop,
                    "http://shop999.taobao.com/"}),
              kItem);
}

// Pages of a walk, in the order they come.
using Pages = QList<DocumentSnapshot>;

// Whose shop the advice says it judged: its keeper, its front page when the
// lookup knows it, and its rating page.
QStringList whose(const QString &keeper, const QString &shopPage, const QString &ratingPage)
{
    QStringList lines = {QStringLiteral("鉴定的店铺：掌柜 ") + keeper};
    if (!shopPage.isEmpty())
        lines << QStringLiteral("店铺首页：") + shopPage;
    return lines << QStringLiteral("信用评价页：") + ratingPage;
}

// The lines of the advice's description that say whose shop it judged.
QStringList whoseShop(WindowFixture &w)
{
    QStringList lines = w.get<QPlainTextEdit>("Text10")->accessibleDescription().split(u'\n');
    while (!lines.isEmpty() && !lines.last().startsWith(QStringLiteral("信用评价页：")))
        lines.removeLast();
    return lines;
}

} // namespace

void TstLookup::wallIsPassed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Pages>("before"); // the pages before the wall
    QTest::addColumn<DocumentSnapshot>("wall");
    QTest::addColumn<DocumentSnapshot>("passedOn"); // what the window shows once it is passed
    QTest::addColumn<QUrl>("again");                // where the step is taken again
    QTest::addColumn<QString>("status");            // and what the status line says meanwhile
    QTest::addColumn<Pages>("after");               // the pages from there on to the rating page
    const DocumentSnapshot home = at(
        page(QStringLiteral("淘宝网首页"), {"http://www.taobao.com/x"}), "http://www.taobao.com/");
    DocumentSnapshot logInFrame = at(page(QStringLiteral("店铺")), kShop);
    logInFrame.frameAddresses = {"http://ad.example/", "http://login.taobao.com/mini.htm"};
    const auto fromName = [&](const char *name, int stage, const DocumentSnapshot &wall,
                              const DocumentSnapshot &passedOn) {
        Pages before, after;
        for (int i = 0; i < 3; ++i)
            (i < stage ? before : after) << usablePage(i);
        QTest::newRow(name) << "abc" << before << wall << passedOn << kStepAddresses[stage]
                            << (stage == 2 ? kFetching : kSearching) << after;
    };
    fromName("sent to the log-in host at the search, sent back", 0, at(logInPage(), kLogInAddress),
             usablePage(0));
    fromName("asked to sign in to see more at the search, then the home page", 0,
             at(page(QStringLiteral("请登录后查看更多店铺")), kSearch.toString()), home);
    fromName("a slider in the shop page's place", 1,
             at(page(QStringLiteral("亲，请拖动下方滑块完成验证")), kShop), usablePage(1));
    fromName("a log-in box of the log-in host in a frame of the shop page", 1, logInFrame,
             usablePage(1));
    fromName("the marketplace's check page at the rating step", 2,
             at(page(QStringLiteral("通过验证以确保正常访问")),
                "http://rate.taobao.com//_____tmd_____/punish?x5secdata=1"),
             usablePage(2));
    fromName("a log-in form in the rating page's place", 2, at(logInPage(), kRate), usablePage(2));
    fromName("a code to type at the rating step, then a page of the shop that is none", 2,
             at(page(QStringLiteral("请输入验证码")), kRate), usablePage(1));
    // The rating page passes, although a review quotes a wall.
    DocumentSnapshot quoting = usablePage(2);
    quoting.bodyText += QStringLiteral("\r\n好评：登录后要输入验证码，拖动滑块");
    fromName("sent on to a rating page that quotes a wall", 2, at(logInPage(), kRate), quoting);

    // From a link: the item's page, the page a short link lands on, and a
    // shop the item's page links; each taken again where it stood.
    QTest::newRow("a log-in form in the item page's place")
        << kItem << Pages() << at(logInPage(), kItem) << itemPage() << QUrl(kItem) << kOpeningItem
        << Pages{itemPage(), shopPage(), ratingPage()};
    QTest::newRow("a short link landed on an item's page that asks to sign in")
        << kShare << Pages() << at(logInPage(), kItem) << itemPage() << QUrl(kItem) << kOpeningItem
        << Pages{itemPage(), shopPage(), ratingPage()};
    QTest::newRow("a short link landed on a shop's page with a slider")
        << kShare << Pages() << at(page(QStringLiteral("请按住滑块，拖动到最右边")), kShop)
        << usablePage(1) << QUrl(kShop) << kOpeningShop << Pages{shopPage(), ratingPage()};
    QTest::newRow("a slider in the place of a shop the item's page links")
        << kItem << Pages{itemPage()} << at(page(QStringLiteral("请按住滑块，拖动到最右边")), kShop)
        << usablePage(1) << QUrl(kShop) << kOpeningShop << Pages{shopPage(), ratingPage()};
}

// A wall at any step is offered to the person, who passes it in the
// marketplace's own page: the window shows the wall, then closes as soon as
// the marketplace sends it on, and the step is taken again where the lookup
// stopped, to the facts of the shop.
void TstLookup::wallIsPassed()
{
    QFETCH(QString, typed);
    QFETCH(Pages, before);
    QFETCH(DocumentSnapshot, wall);
    QFETCH(DocumentSnapshot, passedOn);
    QFETCH(QUrl, again);
    QFETCH(QString, status);
    QFETCH(Pages, after);
    WindowFixture w;
    w.startLookup(typed);
    for (const DocumentSnapshot &p : before)
        w.browser.finish(p);
    const qsizetype sent = w.browser.navigations.size();
    // The wall finishes once more while the question is open, as a page
    // that redirects to itself does: it was handled already.
    w.duringQuestion = [&] { w.browser.finish(wall); };
    w.browser.finish(wall);
    QCOMPARE(w.wallQuestions, 1);
    QCOMPARE(w.signIn.opened, QList<QUrl>{wall.address});
    QVERIFY(w.signIn.isOpen);
    QCOMPARE(w.status(), kPassingWall);
    QVERIFY(!w.button("cmdTBCX")->isEnabled());
    QCOMPARE(w.form.lookup().waiting(), ShopLookup::Waiting::Person);
    // Pages of the wall, or of another site, keep the window open.
    w.signIn.show(wall);
    w.signIn.show(at(page(QStringLiteral("其他")), "http://www.example.com/"));
    QVERIFY(w.signIn.isOpen);
    QCOMPARE(w.browser.navigations.size(), sent);

    w.signIn.show(passedOn);
    QVERIFY(!w.signIn.isOpen);
    QCOMPARE(w.browser.navigations.size(), sent + 1);
    QCOMPARE(w.browser.navigations.last(), again);
    QCOMPARE(w.status(), status);
    QCOMPARE(w.form.lookup().waiting(), ShopLookup::Waiting::Page);
    // What the window still reports once it has closed is not the lookup's.
    w.signIn.show(wall);
    w.signIn.show(passedOn);
    QCOMPARE(w.wallQuestions, 1);
    QCOMPARE(w.browser.navigations.size(), sent + 1);

    for (const DocumentSnapshot &p : after)
        w.browser.finish(p);
    QCOMPARE(w.facts(), kRatingPageFacts);
    QCOMPARE(w.stillLookingUp(), QString());
    QVERIFY(w.boxes.isEmpty());
}

void TstLookup::wallIsNotPassed_data()
{
    QTest::addColumn<QString>("person"); // what the person does with the wall
    QTest::addColumn<int>("questions");
    QTest::newRow("取消 in the question") << "cancel" << 1;
    QTest::newRow("the window closed") << "close" << 1;
    QTest::newRow("passed, the same wall again, then 取消") << "again" << 2;
}

// The person does not pass the wall: the lookup ends unread, with nothing
// more to say than the question said, the inputs back and "暂无建议.", and
// the next lookup runs as the first did.
void TstLookup::wallIsNotPassed()
{
    QFETCH(QString, person);
    QFETCH(int, questions);
    WindowFixture w;
    w.button("cmdTBURL")->setEnabled(true); // as an earlier lookup leaves it
    w.passWalls = person != u"cancel";
    w.startLookup(QStringLiteral("abc"));
    reachRatingPage(w, 1);
    const DocumentSnapshot wall = at(logInPage(), kShop);
    w.browser.finish(wall);
    if (person == u"close") {
        w.signIn.closeByPerson();
    } else if (person == u"again") {
        w.signIn.show(usablePage(1));
        w.passWalls = false;
        w.browser.finish(wall);
    }
    QCOMPARE(w.wallQuestions, questions);
    QVERIFY(!w.signIn.isOpen);
    QCOMPARE(w.stillLookingUp(), QString());
    QVERIFY(w.boxes.isEmpty());
    QCOMPARE(w.advice(), kNoAdvice);
    QCOMPARE(w.facts(), QStringLiteral("||||"));
    QVERIFY(!w.button("cmdTBURL")->isEnabled());
    QVERIFY(w.browser.stops >= 1);
    // A close that comes late changes nothing.
    w.signIn.closeByPerson();
    QVERIFY(w.boxes.isEmpty());

    w.startLookup(QStringLiteral("next"));
    endWith(w, QStringLiteral("read"));
    QCOMPARE(w.facts(), kRatingPageFacts);
}

namespace {

const QString kSearchSeller = QStringLiteral("http://shopsearch.taobao.com/browse/"
                                             "shop_search.htm?q=sunny_bags&title=title&nick=nick"
                                             "&tab=3&s=0");
const QString kOtherShop = QStringLiteral("https://shop999.taobao.com/");

// The front page of another shop than the item's seller's.
DocumentSnapshot otherShopPage()
{
    return at(page(QStringLiteral("推荐店铺\r\n掌柜：other_shop"), {kRate}), kOtherShop);
}

// The item's page, from its address over https, with links.
DocumentSnapshot itemPageLinking(const QStringList &links, const QString &text = QString())
{
    return at(page(text.isEmpty() ? QStringLiteral("春季新款\r\n掌柜：sunny_bags\r\n店铺名片 "
                                                   "掌柜：sunny_bags")
                                  : text,
                   links),
              QStringLiteral("https://item.taobao.com/item.htm?id=12311"));
}

} // namespace

void TstLookup::fromALink_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("status");          // as the lookup starts
    QTest::addColumn<Pages>("pages");             // the pages before the rating page
    QTest::addColumn<QStringList>("navigations"); // where the browser was sent, in order
    QTest::addColumn<QString>("shopPage");        // the shop's front page the lookup judged
    const auto shareText = QStringLiteral("【淘宝】%1 「夏季纯棉T恤」点击链接直接打开").arg(kShare);
    const QString itemHttps = QStringLiteral("https://item.taobao.com/item.htm?id=12311");
    const QString shopHttps = QStringLiteral("https://shop123.taobao.com/");
    QTest::newRow("a rating page: read as the last step is, its shop as it links it")
        << QStringLiteral("rate.taobao.com/user-rate-abc.htm") << kFetching << Pages()
        << QStringList{kRate} << kShop;
    QTest::newRow("a shop's front page over https: followed to its rating page")
        << QStringLiteral("https://shop123.taobao.com/index.htm") << kOpeningShop
        << Pages{shopPage()} << QStringList{shopHttps, kRate} << shopHttps;
    QTest::newRow("an item's page: its seller's shop, the first front page it links")
        << QStringLiteral("https://item.taobao.com/item.htm?spm=1&id=12311") << kOpeningItem
        << Pages{itemPage(), shopPage()} << QStringList{itemHttps, kShop, kRate} << kShop;
    QTest::newRow("a share text: the short link, redirected to an item's page")
        << shareText << kOpeningShare << Pages{itemPage(), shopPage()}
        << QStringList{kShare, kShop, kRate} << kShop;
    QTest::newRow("a share text: the short link, redirected to a rating page")
        << shareText << kOpeningShare << Pages{at(ratingPage(), kRate)} << QStringList{kShare}
        << kShop;
    DocumentSnapshot withLogInBar = ratingPage();
    withLogInBar.bodyText.prepend(QStringLiteral("亲，请登录\r\n"));
    withLogInBar.bodyText += QStringLiteral("\r\n好评：登录后要输入验证码，拖动滑块");
    withLogInBar.hasPasswordField = true;
    QTest::newRow("a rating page with a log-in bar and a review that quotes a wall")
        << kRate << kFetching << Pages{withLogInBar} << QStringList{kRate} << kShop;
    QTest::newRow("a share text: the short link, redirected to a shop's page")
        << shareText << kOpeningShare
        << Pages{at(shopPage(), QStringLiteral("https://shop123.taobao.com/?a=1"))}
        << QStringList{kShare, kRate} << shopHttps;
    QTest::newRow("a short link that stays on its host, linking on to the item")
        << kShare << kOpeningShare
        << Pages{at(page(QStringLiteral("正在打开"), {kItem}), kShare), itemPage(), shopPage()}
        << QStringList{kShare, kItem, kShop, kRate} << kShop;

    // The seller's shop, and no other: today's link forms, and the shops an
    // item's page links besides the seller's.
    QTest::newRow("today's forms: protocol-relative, with a query, without the slash")
        << itemHttps << kOpeningItem
        << Pages{itemPageLinking({"//shop123.taobao.com?spm=a1z10.1-c-s.0.0.5d3b"}),
                 at(shopPage(), shopHttps)}
        << QStringList{itemHttps, shopHttps, kRate} << shopHttps;
    QTest::newRow("a shop recommended above the seller's own is passed over")
        << itemHttps << kOpeningItem
        << Pages{itemPageLinking({"//shop999.taobao.com?spm=a1z10.tuijian",
                                  "//shop123.taobao.com?spm=a1z10.seller",
                                  "//shop999.taobao.com/?spm=again"}),
                 otherShopPage(), at(shopPage(), shopHttps)}
        << QStringList{itemHttps, kOtherShop, shopHttps, kRate} << shopHttps;
    QTest::newRow("a shop's page that names no keeper is passed over")
        << itemHttps << kOpeningItem
        << Pages{itemPageLinking({kOtherShop, kShop}), at(page(QStringLiteral("店铺")), kOtherShop),
                 shopPage()}
        << QStringList{itemHttps, kOtherShop, kShop, kRate} << kShop;
    QTest::newRow("look-alikes of the seller's description are not followed")
        << itemHttps << kOpeningItem
        << Pages{itemPageLinking({"http://shop1.evil.example/.taobao.com/",
                                  "http://shop1@evil.example/x.taobao.com/",
                                  "//shop1.taobao.com.evil.example/", kShop}),
                 shopPage()}
        << QStringList{itemHttps, kShop, kRate} << kShop;
    QTest::newRow("no shop it links is the seller's: the seller's name searched for")
        << itemHttps << kOpeningItem
        << Pages{itemPageLinking({kOtherShop}), otherShopPage(), resultsPage(), shopPage()}
        << QStringList{itemHttps, kOtherShop, kSearchSeller, kShop, kRate} << kShop;
    DocumentSnapshot keeperless = ratingPage();
    keeperless.bodyText.remove(QStringLiteral("掌柜：sunny_bags\r\n"));
    QTest::newRow("the seller's rating page, which does not name its keeper")
        << itemHttps << kOpeningItem << Pages{itemPage(), shopPage(), keeperless}
        << QStringList{itemHttps, kShop, kRate} << kShop;
    QTest::newRow("it links no shop: the seller's name searched for")
        << itemHttps << kOpeningItem
        << Pages{itemPageLinking({"http://www.taobao.com/"}), resultsPage(), shopPage()}
        << QStringList{itemHttps, kSearchSeller, kShop, kRate} << kShop;
}

// A lookup from a link starts at the page it names and walks on from there
// to the rating page of the one shop it is about: an item's seller's, which
// the pages name. The name box keeps what was pasted, the rating page is the
// one 看详细结果... opens, and the advice says whose shop it judged.
void TstLookup::fromALink()
{
    QFETCH(QString, pasted);
    QFETCH(QString, status);
    QFETCH(Pages, pages);
    QFETCH(QStringList, navigations);
    QFETCH(QString, shopPage);
    WindowFixture w;
    w.startLookup(pasted);
    QCOMPARE(w.status(), status);
    QCOMPARE(w.line("txtTB")->text(), pasted);
    QCOMPARE(w.line("txtTB")->cursorPosition(), 0); // shown from its start
    QVERIFY(!w.button("cmdTBCX")->isEnabled());
    // The pages, the rating page last (the one here, unless they hold it).
    for (const DocumentSnapshot &p : pages)
        w.browser.finish(p);
    if (w.form.lookup().navigationArmed())
        w.browser.finish(ratingPage());
    QStringList went;
    for (const QUrl &u : std::as_const(w.browser.navigations))
        went << u.toString();
    QCOMPARE(went, navigations);
    QCOMPARE(w.facts(), kRatingPageFacts);
    QCOMPARE(w.form.lookup().ratePageUrl(), kRate);
    QCOMPARE(w.line("txtTB")->text(), pasted);
    QCOMPARE(w.stillLookingUp(), QString());
    QVERIFY(w.boxes.isEmpty());
    QCOMPARE(whoseShop(w), whose(QStringLiteral("sunny_bags"), shopPage, kRate));
}

void TstLookup::eachLookupStartsAfresh_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<Pages>("firstPages");
    QTest::addColumn<QString>("second");
    QTest::addColumn<Pages>("secondPages");
    QTest::addColumn<QStringList>("judged"); // whose shop the second judged
    const QString othersRate = QStringLiteral("http://rate.taobao.com/user-rate-zzz.htm");
    DocumentSnapshot othersRating = ratingPage();
    othersRating.bodyText.replace(QStringLiteral("掌柜：sunny_bags"),
                                  QStringLiteral("掌柜：other_shop"));
    othersRating.linkHrefs = {kOtherShop};
    QTest::newRow("a rating page's after a name's: whose it is, as the page says")
        << "abc" << Pages{resultsPage(), shopPage(), ratingPage()} << othersRate
        << Pages{othersRating} << whose(QStringLiteral("other_shop"), kOtherShop, othersRate);
    QTest::newRow("a name's after an item's: the item's seller is not looked for")
        << kItem << Pages{itemPage(), shopPage(), ratingPage()} << "other"
        << Pages{page(QStringLiteral("搜索结果"), {"http://shop999.taobao.com/"}), otherShopPage(),
                 othersRating}
        << whose(QStringLiteral("other_shop"), kOtherShop, kRate);
}

// A lookup knows nothing of the one before it: whose shop it judges is what
// its own pages say.
void TstLookup::eachLookupStartsAfresh()
{
    QFETCH(QString, first);
    QFETCH(Pages, firstPages);
    QFETCH(QString, second);
    QFETCH(Pages, secondPages);
    QFETCH(QStringList, judged);
    WindowFixture w;
    for (const auto &[input, pages] :
         {std::pair(first, firstPages), std::pair(second, secondPages)}) {
        w.startLookup(input);
        for (const DocumentSnapshot &p : pages)
            w.browser.finish(p);
        QCOMPARE(w.stillLookingUp(), QString());
    }
    QVERIFY(w.boxes.isEmpty());
    QCOMPARE(whoseShop(w), judged);
}

void TstLookup::linkEndings_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<Pages>("pages"); // the pages that come, in order
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("walls");
    const QString itemHttps = QStringLiteral("https://item.taobao.com/item.htm?id=12311");
    const auto row = [](const char *name, const QString &pasted, const Pages &pages,
                        const QString &box,
                        int walls = 0) { QTest::newRow(name) << pasted << pages << box << walls; };
    row("another site: refused, nothing loaded",
        QStringLiteral("https://shop1.taobao.com.evil.example/"), {}, kNotMarketplace);
    row("another program's address: refused", QStringLiteral("javascript:alert(1)"), {},
        kNotMarketplace);
    row("the app's code alone: nothing loaded",
        QStringLiteral("【淘宝】￥AbCd1234￥ 「夏季纯棉T恤」"), {},
        Expected::text("messages", "appCode"));
    row("a Tmall address: nothing loaded", QStringLiteral("https://detail.tmall.com/item.htm?id=1"),
        {}, Expected::text("messages", "tmall"));
    row("an item off the shelf, its shop still linked", kItem,
        {at(page(QStringLiteral("此宝贝已下架\r\n掌柜：sunny_bags"), {kShop}), kItem)}, kItemGone);
    row("an item's page that names no seller, a shop linked", itemHttps,
        {itemPageLinking({kShop}, QStringLiteral("春季新款"))},
        Expected::text("messages", "sellerUnknown"));
    row("an item's page that names two sellers", itemHttps,
        {itemPageLinking({kShop}, QStringLiteral("掌柜：sunny_bags\r\n掌柜：other_shop"))},
        Expected::text("messages", "sellerUnknown"));
    row("an item that has moved to Tmall", kItem,
        {at(page(QStringLiteral("天猫\r\n掌柜：sunny_bags")),
            QStringLiteral("https://detail.tmall.com/item.htm?id=12311"))},
        Expected::text("messages", "tmall"));
    const QString sellerNotFound =
        Expected::text("messages", "sellerNotFound").arg(QStringLiteral("sunny_bags"));
    row("the seller's shop is nowhere to be found; a shop linked twice is tried once", itemHttps,
        {itemPageLinking({kOtherShop, kOtherShop}), otherShopPage(),
         page(QStringLiteral("没有找到"))},
        sellerNotFound);
    row("the seller's name searched for leads to another's shop", itemHttps,
        {itemPageLinking({}), resultsPage(), at(otherShopPage(), kShop)}, sellerNotFound);
    DocumentSnapshot othersRating = ratingPage();
    othersRating.bodyText.replace(QStringLiteral("掌柜：sunny_bags"),
                                  QStringLiteral("掌柜：other_shop"));
    row("the seller's shop page links another shopkeeper's rating page", itemHttps,
        {itemPageLinking({kShop}), shopPage(), othersRating}, kUnread);
    row("an item's page that failed to load", kItem, {failedPage()}, kUnread);
    row("a wall at the item's page, not passed", kItem,
        {at(logInPage(), QStringLiteral("https://login.taobao.com/member/login.jhtml"))}, QString(),
        1);
    row("a short link that leads nowhere of the marketplace's", kShare,
        {at(page(QStringLiteral("链接已失效")), QStringLiteral("http://www.taobao.com/"))},
        kUnread);
    row("a wall behind a short link, not passed", kShare,
        {at(logInPage(), QStringLiteral("http://login.taobao.com/member/login.jhtml"))}, QString(),
        1);
}

// How a lookup from a link ends without facts: refused before anything is
// loaded, an item that is gone or whose seller cannot be told or found
// (each its own message, not the name's), a page that could not be read,
// or a wall.
void TstLookup::linkEndings()
{
    QFETCH(QString, pasted);
    QFETCH(Pages, pages);
    QFETCH(QString, box);
    QFETCH(int, walls);
    WindowFixture w;
    w.passWalls = false;
    w.setFacts("1", "2", "3", "2005", "P");
    w.startLookup(pasted);
    for (const DocumentSnapshot &p : pages)
        w.browser.finish(p);
    if (pages.isEmpty())
        QVERIFY(w.browser.navigations.isEmpty());
    QCOMPARE(w.boxes, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(w.wallQuestions, walls);
    QCOMPARE(w.stillLookingUp(), QString());
    // A refused address changes nothing; any other ending leaves no facts.
    QCOMPARE(w.facts(), w.browser.navigations.isEmpty() ? QStringLiteral("1|2|3|2005|P")
                                                        : QStringLiteral("||||"));
    QVERIFY(!w.button("cmdTBURL")->isEnabled());
    QCOMPARE(w.line("txtTB")->text(), pasted);
}

// Notes, in order, what a screen reader is told as a lookup ends: the
// controls that change their enabled state, the status line's new text,
// where the keyboard goes, the message box and the advice.
class EndingLog : public QObject {
public:
    EndingLog(WindowFixture &w) : m_status(w.get<QLabel>("lblTBZZ")), m_last(m_status->text())
    {
        for (const char *name : {"cmdTBCX", "txtTB", "cmdTBURL"})
            w.get<QWidget>(name)->installEventFilter(this);
        ErrorBox::SetHandler([this](QWidget *, const QString &text) { note("box " + text); });
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            note("focus " + (now ? now->objectName() : QString()));
        });
        connect(w.get<QPlainTextEdit>("Text10"), &QPlainTextEdit::textChanged, this,
                [this] { note("advice"); });
    }
    QStringList lines;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto *w = static_cast<QWidget *>(watched);
            note(w->objectName() + (w->isEnabled() ? " on" : " off"));
        }
        return false;
    }

private:
    // The status line raises no event of its own: a new text is noted
    // before whatever comes after it.
    void note(const QString &line)
    {
        if (m_status->text() != m_last) {
            m_last = m_status->text();
            lines << "status " + m_last;
        }
        lines << line;
    }
    QLabel *m_status;
    QString m_last;
};

void TstLookup::endingsUnlockInOrder_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QStringList>("expected");
    const QStringList unlocked = {"cmdTBCX on", "txtTB on"};
    const QStringList back = {"status " + kReady, "focus txtTB"};
    const auto row = [&](const char *name, const char *ending, bool read, const QString &last) {
        QTest::newRow(name) << QString::fromLatin1(ending)
                            << unlocked + QStringList{read ? "cmdTBURL on" : "cmdTBURL off"} +
                                   back + (last.isEmpty() ? QStringList() : QStringList{last});
    };
    row("not found", "notfound", false, "box " + kNotFound);
    row("dead end", "deadend", false, "box " + kUnread);
    row("page limit", "timeout", false, "box " + kUnread);
    row("rating page read", "read", true, QStringLiteral("advice"));
    // The question was the last word: no box follows it.
    row("a log-in page in its place, not passed", "login", false, QString());
    row("a fact missing", "missing", true,
        QStringLiteral("box 您没有填写店铺信用，无法进行评估！"));
}

// Every ending gives the inputs back in the same order, and only after the
// lookup is over does the user hear its message or its advice. Meanwhile the
// keyboard rests on the status line; then the caret is back in the name box,
// and the next lookup runs as the first did.
void TstLookup::endingsUnlockInOrder()
{
    QFETCH(QString, ending);
    QFETCH(QStringList, expected);
    WindowFixture w;
    w.passWalls = false;
    QVERIFY(w.active());
    const bool read = ending == u"read" || ending == u"missing";
    // An earlier lookup left "看详细结果..." enabled; a read page enables it anew.
    w.button("cmdTBURL")->setEnabled(!read);
    w.form.setPageTimeout(ending == u"timeout" ? 1 : Browser::kPageLimitMs);
    w.line("txtTB")->setText(QStringLiteral("abc"));
    w.line("txtTB")->setFocus();
    QTest::keyClick(w.line("txtTB"), Qt::Key_Return);
    QVERIFY(!w.button("cmdTBCX")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.get<QWidget>("lblTBZZ"));

    if (read || ending == u"login")
        reachRatingPage(w);
    {
        EndingLog log(w);
        endWith(w, ending);
        QCOMPARE(log.lines, expected);
    }
    QCOMPARE(w.stillLookingUp(), QString());
    // Only a lookup that could not be read leaves the browser stopped.
    const bool unread = ending == u"deadend" || ending == u"timeout" || ending == u"login";
    QCOMPARE(w.browser.stops, unread ? 1 : 0);

    w.recordBoxes();
    w.form.setPageTimeout(Browser::kPageLimitMs);
    w.startLookup(QStringLiteral("second"));
    QCOMPARE(w.form.lookup().ratePageUrl(), QString());
    endWith(w, QStringLiteral("read"));
    QCOMPARE(w.facts(), kRatingPageFacts);
    QVERIFY(w.boxes.isEmpty());
}

void TstLookup::eachFlagInItsOwnBox_data()
{
    QTest::addColumn<QString>("missing"); // the one "all is well" phrase the page lacks
    QTest::addColumn<QString>("flags");   // the boxes checked, as WindowFixture::flags() reads them
    QTest::newRow("no deposit: 消费者保障服务 unchecked")
        << QStringLiteral("卖家已提交保证金，加入消费者保障服务") << QString();
    QTest::newRow("violations: 违规行为") << QStringLiteral("无违规行为") << "PV";
    QTest::newRow("refund disputes: 退款纠纷") << QStringLiteral("天无退款纠纷") << "PR";
    QTest::newRow("complaint disputes: 投诉纠纷") << QStringLiteral("天无投诉") << "PC";
    QTest::newRow("penalties: 处罚情况")
        << QStringLiteral("该会员遵守淘宝用户行为管理规则良好") << "PX";
}

// One problem at a time: the rating page's finding lands in the box that
// says so, found by its name and caption, and in no other.
void TstLookup::eachFlagInItsOwnBox()
{
    QFETCH(QString, missing);
    QFETCH(QString, flags);
    WindowFixture w;
    w.startLookup(QStringLiteral("abc"));
    reachRatingPage(w);
    DocumentSnapshot rating = ratingPage();
    rating.bodyText.replace(missing, QStringLiteral("——"));
    w.browser.finish(rating);
    QCOMPARE(w.flags(), flags);
}

void TstLookup::yearFromTheRatingPage_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("year");
    QTest::newRow("after 开店时间") << QStringLiteral("信用评价\r\n开店时间：2005-06-01") << "2005";
    QTest::newRow("开店时间 ends its line")
        << QStringLiteral("信用评价\r\n开店时间：\r\n2005-06-01") << QStringLiteral("未知");
    QTest::newRow("after 创店时间 alone") << QStringLiteral("创店时间：2006-01-01") << "2006";
    QTest::newRow("开店时间 before 创店时间")
        << QStringLiteral("创店时间：2006-01-01 开店时间：2005-06-01") << "2005";
    QTest::newRow("no marker: the page's 5th to 8th units")
        << QStringLiteral("信用评价2007年 无违规行为") << "2007";
    QTest::newRow("no marker and no number there")
        << QStringLiteral("信用评价：近期 无违规行为") << QStringLiteral("未知");
}

// The year the shop opened, as the lookup writes it into its field.
void TstLookup::yearFromTheRatingPage()
{
    QFETCH(QString, body);
    QFETCH(QString, year);
    WindowFixture w;
    w.startLookup(QStringLiteral("abc"));
    reachRatingPage(w);
    w.browser.finish(page(body));
    QCOMPARE(w.line("Text12")->text(), year);
}

void TstLookup::extractionLists()
{
    WindowFixture w;
    w.startLookup(QStringLiteral("abc"));
    reachRatingPage(w);
    w.browser.finish(ratingPage());
    auto *list1 = qobject_cast<QStringListModel *>(w.get<QListView>("List1")->model());
    auto *list2 = qobject_cast<QStringListModel *>(w.get<QListView>("List2")->model());
    QCOMPARE(list2->stringList().size(), 10);
    QCOMPARE(list2->stringList().first(), QStringLiteral("关闭"));
    QCOMPARE(list1->stringList(),
             (QStringList{"12000", "30", "4", QStringLiteral("来自买家的评价")}));
    QVERIFY(w.form.lookup().ratePageText().contains(QStringLiteral("卖家信用: 12345")));
}

void TstLookup::adviceExplained_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("why"); // empty: no explanation, the box's own description
    // Whose shop it is, the one a name's lookup walked to.
    const QString whose = QStringLiteral("鉴定的店铺：掌柜 sunny_bags\n"
                                         "店铺首页：http://shop123.taobao.com/\n"
                                         "信用评价页：http://rate.taobao.com/user-rate-abc.htm\n");
    // Then what each fact of ratingPage() weighed.
    const QString ratingPageWhy =
        whose + QStringLiteral("起始分 100（已加入消费者保障服务）\n"
                               "近期差评数 4（不少于 3，少于 30）：-3\n"
                               "近期好评数 12000（不少于 10000，少于 50000）：+14\n"
                               "卖家信用 12345（不少于 10000，少于 100000）：+20\n"
                               "注册时间 2005（2005 年）：+16\n"
                               "合计 147，按 0 至 100 计为 100");
    QTest::newRow("scored") << "facts" << ratingPageWhy;
    QTest::newRow("uncertified") << "uncertified"
                                 << whose +
                                        QStringLiteral("开店时间未知，该店铺未认证，未计算评分");
    QTest::newRow("a fact missing") << "missing" << QString();
    QTest::newRow("evaluated again with a fact gone keeps the last") << "again" << ratingPageWhy;
}

// The advice box's tooltip and description for a screen reader say what
// each fact weighed, and go with the advice when the next lookup starts.
void TstLookup::adviceExplained()
{
    QFETCH(QString, ending);
    QFETCH(QString, why);
    WindowFixture w;
    auto *advice = w.get<QPlainTextEdit>("Text10");
    const QString plain = advice->accessibleDescription();
    QVERIFY(!plain.isEmpty());
    w.startLookup(QStringLiteral("abc"));
    endWith(w, ending);
    if (ending == u"again") {
        w.line("Text7")->clear();
        w.form.judgement().Command13_Click();
        QCOMPARE(w.boxes.size(), 1);
    }
    QCOMPARE(advice->toolTip(), why);
    QCOMPARE(advice->accessibleDescription(), why.isEmpty() ? plain : why);
    w.startLookup(QStringLiteral("next"));
    QCOMPARE(advice->toolTip(), QString());
    QCOMPARE(advice->accessibleDescription(), plain);
}

void TstLookup::keyboardComesBack_data()
{
    QTest::addColumn<QString>("startedFrom"); // the control that had the keyboard
    QTest::addColumn<QString>("clicked");     // a control clicked during the lookup
    QTest::addColumn<QString>("focusAfter");
    // Enter in the name box, for every ending: endingsUnlockInOrder.
    QTest::newRow("search button") << "cmdTBCX" << QString() << "txtTB";
    QTest::newRow("a field clicked during the lookup") << "txtTB"
                                                       << "Text12"
                                                       << "Text12";
    QTest::newRow("the keyboard nowhere in the window at the end") << "txtTB"
                                                                   << "(nowhere)"
                                                                   << "txtTB";
}

// During a lookup the keyboard rests on the status line, which does nothing
// with a key; the caret then returns to the name box, unless the user clicked
// elsewhere meanwhile.
void TstLookup::keyboardComesBack()
{
    QFETCH(QString, startedFrom);
    QFETCH(QString, clicked);
    QFETCH(QString, focusAfter);
    WindowFixture w;
    QVERIFY(w.active());
    w.line("txtTB")->setText(QStringLiteral("abc"));
    auto *start = w.get<QWidget>(qPrintable(startedFrom));
    start->setFocus();
    QTest::keyClick(start, startedFrom == u"txtTB" ? Qt::Key_Return : Qt::Key_Space);
    QVERIFY(!w.button("cmdTBCX")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.get<QWidget>("lblTBZZ"));
    if (clicked == u"(nowhere)")
        QApplication::focusWidget()->clearFocus();
    else if (!clicked.isEmpty())
        QTest::mouseClick(w.get<QWidget>(qPrintable(clicked)), Qt::LeftButton);
    endWith(w, QStringLiteral("read"));
    QVERIFY(w.button("cmdTBCX")->isEnabled());
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

void TstLookup::keysDuringALookup_data()
{
    QTest::addColumn<QList<int>>("keys"); // one press of each, in order, per round
    QTest::addColumn<int>("rounds");
    const QList<std::pair<const char *, QList<int>>> keys = {
        {"Enter", {Qt::Key_Enter}},
        {"Return", {Qt::Key_Return}},
        {"Space", {Qt::Key_Space}},
        {"Escape", {Qt::Key_Escape}},
        {"Tab then Enter", {Qt::Key_Tab, Qt::Key_Return}},
        {"a letter", {Qt::Key_Q}},
    };
    for (const auto &[name, sequence] : keys) {
        for (int rounds : {1, 2, 5})
            QTest::addRow("%s x%d", name, rounds) << sequence << rounds;
    }
}

// Keys pressed right after a lookup starts, as an impatient user does, reach
// nothing: the program goes on, no second lookup starts, nothing opens and
// no field changes; the lookup ends with its facts and the caret in the
// name box.
void TstLookup::keysDuringALookup()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, rounds);
    WindowFixture w;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    w.button("cmdTBURL")->setEnabled(true); // as an earlier lookup leaves it
    QVERIFY(w.active());
    w.line("txtTB")->setText(QStringLiteral("abc"));
    w.line("txtTB")->setFocus();
    const auto pressKeys = [&] {
        for (int round = 0; round < rounds; ++round) {
            for (int key : keys)
                QTest::keyClick(w.form.windowHandle(), Qt::Key(key));
        }
    };
    // The window is there, its keyboard rests on the status line, and the
    // lookup is the only one: nothing opened, the name as typed.
    const auto held = [&](int navigations, const QString &name) {
        QVERIFY(w.form.isVisible());
        QCOMPARE(QApplication::focusWidget(), w.get<QWidget>("lblTBZZ"));
        QCOMPARE(w.browser.navigations.size(), navigations);
        QVERIFY(w.boxes.isEmpty());
        QVERIFY(catcher.opened.isEmpty());
        QCOMPARE(w.line("txtTB")->text(), name);
    };
    QTest::keyClick(w.form.windowHandle(), Qt::Key_Return);
    QCOMPARE(w.browser.navigations.size(), 1);
    QVERIFY(!w.button("cmdTBCX")->isEnabled());
    pressKeys();
    QCoreApplication::processEvents();
    held(1, QStringLiteral("abc"));
    QCOMPARE(QApplication::activeWindow(), &w.form);
    QCOMPARE(w.facts(), QStringLiteral("||||"));
    QCOMPARE(w.advice(), kNoAdvice);

    reachRatingPage(w);
    w.browser.finish(ratingPage());
    QVERIFY(w.form.isVisible());
    QCOMPARE(w.browser.navigations.size(), 3);
    QCOMPARE(w.facts(), kRatingPageFacts);
    QCOMPARE(QApplication::focusWidget(), w.line("txtTB"));
    // The keys reach the window again, and the next lookup holds them too.
    QTest::keyClick(w.form.windowHandle(), Qt::Key_D);
    QCOMPARE(w.line("txtTB")->text(), QStringLiteral("abcd"));
    QTest::keyClick(w.form.windowHandle(), Qt::Key_Return);
    pressKeys();
    held(4, QStringLiteral("abcd"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

// Another window, such as a message box opened meanwhile, still takes the
// keys while a lookup holds the window's.
void TstLookup::otherWindowsKeepTheirKeys()
{
    WindowFixture w;
    QVERIFY(w.active());
    w.startLookup(QStringLiteral("abc"));
    QLineEdit other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTest::keyClick(&other, Qt::Key_Z);
    QCOMPARE(other.text(), QStringLiteral("z"));
    QCOMPARE(w.browser.navigations.size(), 1);
}

void TstLookup::withoutTheEngineHelper_data()
{
    QTest::addColumn<QByteArray>("helperBytes"); // empty: no helper file at all
    QTest::addColumn<QFile::Permissions>("permissions");
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QTest::newRow("no helper") << QByteArray() << all;
    QTest::newRow("a helper that may not be run")
        << QByteArray("#!/bin/sh\n") << (all & ~QFile::ExeOwner);
    QTest::newRow("a helper that is no program") << QByteArray("not a program") << all;
    QTest::newRow("a helper that ends at once") << QByteArray("#!/bin/sh\nexit 1\n") << all;
    // A helper that says it is ready in a version of the protocol that is
    // not the window's, then waits until the window closes its input.
    EngineProtocol::Message hello;
    hello.kind = EngineProtocol::Kind::Hello;
    hello.version = EngineProtocol::kVersion + 1;
    QByteArray printed;
    for (const char byte : EngineProtocol::Encode(hello))
        printed += '\\' + QByteArray::number(quint8(byte), 8);
    QTest::newRow("a helper of another protocol")
        << "#!/bin/sh\nprintf '" + printed + "'\nexec cat >/dev/null\n"
        << all;
}

// The program's own browser, with its engine's helper missing or broken:
// the window works, and each lookup ends in order with one box that says so.
void TstLookup::withoutTheEngineHelper()
{
    QFETCH(QByteArray, helperBytes);
    QFETCH(QFile::Permissions, permissions);
    QTemporaryDir folder;
    if (!helperBytes.isEmpty()) {
        QFile helper(folder.filePath(HelperProcess::fileName()));
        QVERIFY(helper.open(QIODevice::WriteOnly));
        helper.write(helperBytes);
        helper.close();
        QVERIFY(helper.setPermissions(permissions));
    }
    QStringList boxes;
    ErrorBox::SetHandler([&](QWidget *, const QString &text) { boxes << text; });
    HelperBrowser browser({folder.path()});
    Form1 form(&browser);
    browser.warmUp();
    for (int lookup = 1; lookup <= 2; ++lookup) {
        form.findChild<QLineEdit *>(QStringLiteral("txtTB"))->setText(QStringLiteral("abc"));
        form.lookup().cmdTBCX_Click();
        QCOMPARE(boxes.size(), lookup - 1); // reported after the start has returned
        QTRY_COMPARE(boxes.size(), lookup);
        QCOMPARE(boxes.last(), kEngineMissing);
        QVERIFY(form.findChild<QPushButton *>(QStringLiteral("cmdTBCX"))->isEnabled());
        QVERIFY(form.findChild<QLineEdit *>(QStringLiteral("txtTB"))->isEnabled());
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lblTBZZ"))->text(), kReady);
        QCOMPARE(form.lookup().lookupStage(), ShopLookup::Stage::SearchResults);
    }
    ErrorBox::SetHandler({});
}

QTEST_MAIN(TstLookup)
#include "tst_lookup.moc"
