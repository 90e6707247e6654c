// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Whole lookups in the real program against the sample marketplace, reached
// as its proxy, read back as the window shows them.
#include "allowed.h"
#include "evaluation/evaluateshop.h"
#include "expected.h"
#include "folders.h"
#include "lookup/linktests.h"
#include "marketplace/marketplace.h"
#include "samplefacts.h"
#include "session.h"

#include <QJsonObject>
#include <QTest>

Q_DECLARE_METATYPE(SampleShop)

using namespace Expected;
using namespace ProgramTest;

class TstE2eLookup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sampleShop_data();
    void sampleShop();
    void unreadThenShop_data();
    void unreadThenShop();
    void namesReachTheServerExactly_data();
    void namesReachTheServerExactly();
    void pastedLinks_data();
    void pastedLinks();
    void leavesHomeAsItFoundIt();

private:
    // Looks name up; checks that the lookup ended and asked the marketplace
    // for the name as the program cleans it.
    Session::Lookup lookUp(const QString &name);

    Marketplace m_market;
    Folders m_folders;
    Tree m_before;
    std::unique_ptr<Session> m_program;
};

void TstE2eLookup::initTestCase()
{
    QVERIFY(m_market.listen());
    QVERIFY(m_folders.make(QStringLiteral("tst_e2e_lookup")));
    m_before = snapshot(m_folders.roots());
    // 看详细结果... hands its address to the desktop's opener: a recorder.
    QVERIFY(m_folders.recordOpeners());
    m_program = startProgram(m_folders.programEnvironment(m_market.port()), m_folders.runMark());
    QVERIFY2(m_program->waitReady(), qPrintable(m_program->lastLines()));
    // The hanging shop ends at the page limit.
    m_program->send(QStringLiteral("pagelimit 5000"));
}

Session::Lookup TstE2eLookup::lookUp(const QString &name)
{
    m_market.clearQueries();
    const Session::Lookup looked = m_program->lookUp(name);
    [&] {
        QVERIFY2(looked.ended, qPrintable(m_program->lastLines()));
        QCOMPARE(m_market.queries(), QStringList{Lookup::CleanShopName(name)});
    }();
    return looked;
}

void TstE2eLookup::sampleShop_data()
{
    QTest::addColumn<SampleShop>("shop");
    for (const SampleShop &shop : Marketplace::sampleShops())
        QTest::newRow(qUtf8Printable(shop.nick + QStringLiteral(" (") + shop.kindName + u')'))
            << shop;
}

void TstE2eLookup::sampleShop()
{
    QFETCH(SampleShop, shop);
    const Session::Lookup looked = lookUp(shop.nick);
    if (QTest::currentTestFailed())
        return;
    const QJsonObject &state = looked.state;
    const Allowed allowed = Allowed::of(shop);
    if (!allowed.mayBeRead()) {
        // A wall is offered, and not passed: the question was the last word.
        QCOMPARE(looked.walls, allowed.mayBeWall() ? 1 : 0);
        QCOMPARE(looked.box, allowed.mayBeWall()       ? QString()
                             : allowed.mayBeNotFound() ? kNotFound
                                                       : kUnread);
        QCOMPARE(state[QStringLiteral("details")].toBool(), false);
        QCOMPARE(state[QStringLiteral("facts")][QStringLiteral("Text9")].toString(), QString());
        return;
    }
    compareFacts(state, factsOf(shop.expect));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(state[QStringLiteral("details")].toBool(), true);

    const Evaluation::Outcome outcome = Evaluation::EvaluateShop(factsOf(shop.expect));
    if (outcome.kind == Evaluation::Outcome::MissingInput) {
        QCOMPARE(looked.box, outcome.message);
        QCOMPARE(state[QStringLiteral("advice")].toString(), kNoAdvice);
        return;
    }
    QCOMPARE(looked.box, QString());
    QCOMPARE(outcome.kind == Evaluation::Outcome::Uncertified, shop.expect.uncertified);
    if (!shop.expect.uncertified)
        QCOMPARE(outcome.score, shop.expect.score);
    QCOMPARE(state[QStringLiteral("advice")].toString(), outcome.advice);

    // 看详细结果... hands the rating page that was read to the desktop.
    const qsizetype before = m_folders.opened().size();
    m_program->click(QStringLiteral("cmdTBURL"));
    QTRY_COMPARE_WITH_TIMEOUT(m_folders.opened().mid(before),
                              QStringList{QStringLiteral("xdg-open ") + shop.ratingUrl()}, kStepMs);
}

void TstE2eLookup::unreadThenShop_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("logged"); // what the log says of the page in the rating page's place
    QTest::newRow("empty page") << "blank_rating"
                                << "UvBlankRating.htm carries none of";
    QTest::newRow("log-in page, not passed") << "login_wall" << QString();
    QTest::newRow("slider check, not passed") << "slider_shop" << QString();
}

// A page in the rating page's place ends its lookup without facts (an empty
// one says why in the log; a wall has said it in its question), and the next
// lookup reads its shop as on a fresh start.
void TstE2eLookup::unreadThenShop()
{
    QFETCH(QString, nick);
    QFETCH(QString, logged);
    const qsizetype logFrom = m_program->log().size();
    const Session::Lookup walled = lookUp(nick);
    QCOMPARE(walled.box, logged.isEmpty() ? QString() : kUnread);
    QCOMPARE(walled.state[QStringLiteral("advice")].toString(), kNoAdvice);
    QCOMPARE(walled.state[QStringLiteral("details")].toBool(), false);
    const QStringList log = m_program->log().mid(logFrom).filter(QStringLiteral("lumora.lookup"));
    QVERIFY2(log.filter(logged).size() == log.size() && log.size() == (logged.isEmpty() ? 0 : 1),
             qPrintable(log.join(u'\n')));

    const SampleShop shop = Marketplace::sampleShop(QStringLiteral("老字号茶庄"));
    const Session::Lookup read = lookUp(shop.nick);
    compareFacts(read.state, factsOf(shop.expect));
    QCOMPARE(read.box, QString());
    QCOMPARE(read.state[QStringLiteral("advice")].toString(),
             Evaluation::EvaluateShop(factsOf(shop.expect)).advice);
}

// What the search address holds is tst_linktests' (searchAddress); here, that
// the browser engine carries every kind of character to the marketplace as
// the address holds it.
void TstE2eLookup::namesReachTheServerExactly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("the address's own characters, escapes, scripts, blanks and controls")
        << QStringLiteral("a&b#c%d+e%41%zz x?y/z=w; 掌 柜.名 店😀𠮷 a\tb\u3000c متجر "
                          "cafe\u0301👩\u200d🍳 a\u0001b\u007fc\u001bd a\nb") +
               QChar(0) + QStringLiteral("c");
    QTest::newRow("only blanks and dots") << QStringLiteral(" . ");
    QTest::newRow("10,000 characters")
        << QString(5000, QChar(u'店')) + QString(5000, QLatin1Char('x'));
}

void TstE2eLookup::namesReachTheServerExactly()
{
    QFETCH(QString, typed);
    const Session::Lookup looked = lookUp(typed);
    QCOMPARE(looked.state[QStringLiteral("typed")].toString(), Lookup::CleanShopName(typed));
}

void TstE2eLookup::pastedLinks_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("nick");        // whose facts the lookup reads
    QTest::addColumn<QStringList>("tunnels"); // the hosts it reached over TLS
    QTest::addColumn<bool>("heavy");          // the pages weigh what today's do
    const SampleShop tea = Marketplace::sampleShop(QStringLiteral("老字号茶庄"));
    const SampleShop silk = Marketplace::sampleShop(QStringLiteral("hangzhou-silk"));
    QTest::newRow("the text the app shares")
        << tea.shareText(tea.itemIds().first()) << tea.nick << QStringList() << false;
    // Over TLS throughout: the item's page, and the protocol-relative links
    // of its seller's pages; look-alikes of another site among them.
    QTest::newRow("an item's address as a browser shows it today")
        << SampleShop::itemUrlToday(silk.itemIds().first()) << silk.nick
        << QStringList{QStringLiteral("item.taobao.com:443"),
                       QStringLiteral("shop%1.taobao.com:443").arg(silk.shopId),
                       QStringLiteral("rate.taobao.com:443")}
        << false;
    // Their style sheets and scripts are loaded, as what the pages say may
    // hang on them; their pictures, font, video and trackers are not.
    QTest::newRow("an item's address today, its pages as heavy as today's")
        << SampleShop::itemUrlToday(tea.itemIds().first()) << tea.nick << QStringList() << true;
}

// A link, pasted into the name box with Ctrl+V: the lookup walks from the
// page it names, searches for no name, never asks for a page of another
// site, and ends with the facts and advice the shop's name gives; the box
// keeps what was pasted.
void TstE2eLookup::pastedLinks()
{
    QFETCH(QString, pasted);
    QFETCH(QString, nick);
    QFETCH(QStringList, tunnels);
    QFETCH(bool, heavy);
    m_market.clearQueries();
    m_market.setPageWeight(heavy);
    const Session::Lookup looked = m_program->lookUpPasted(pasted);
    m_market.setPageWeight(false);
    QCOMPARE(looked.state[QStringLiteral("typed")].toString(), pasted);
    QVERIFY2(looked.ended, qPrintable(m_program->lastLines()));
    const SampleShop sample = Marketplace::sampleShop(nick);
    compareFacts(looked.state, factsOf(sample.expect));
    QCOMPARE(looked.box, QString());
    QCOMPARE(looked.state[QStringLiteral("advice")].toString(),
             Evaluation::EvaluateShop(factsOf(sample.expect)).advice);
    QCOMPARE(m_market.queries(), QStringList());
    QCOMPARE(m_market.requests().filter(QStringLiteral("evil.example")), QStringList());
    for (const QString &tunnel : tunnels)
        QVERIFY2(m_market.requests().contains(QStringLiteral("CONNECT https://") + tunnel),
                 qPrintable(m_market.requests().join(u'\n')));
    if (!heavy)
        return;
    QVERIFY(!m_market.requests().filter(QStringLiteral("https://g.alicdn.com/")).isEmpty());
    for (const char *host : {"img.alicdn.com", "at.alicdn.com", "video.taobao.com", "mmstat.com"})
        QCOMPARE(m_market.requests().filter(QLatin1String(host)), QStringList());
}

// After 退出, the home and XDG folders hold what they held before the program.
void TstE2eLookup::leavesHomeAsItFoundIt()
{
    m_program->click(QStringLiteral("Command1"));
    QVERIFY(m_program->process().waitForFinished(kStepMs));
    QCOMPARE(m_program->stop(), QStringList());
    QCOMPARE(differences(m_before, snapshot(m_folders.roots())), QStringList());
}

QTEST_GUILESS_MAIN(TstE2eLookup)

#include "tst_e2e_lookup.moc"
