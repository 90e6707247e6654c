// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// lumora --check from the terminal: the real program, with no display, looks
// up sample shops on the sample marketplace and prints what it found, as
// text and as JSON Lines; bad command lines look nothing up; Ctrl+C leaves
// nothing behind.
#include "expected.h"
#include "folders.h"
#include "marketplace/marketplace.h"
#include "session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace ProgramTest;

namespace {

// One run of the program: its exit status, what it printed on each stream.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

} // namespace

class TstCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void eachOutcome_data();
    void eachOutcome();
    void namesFromStandardInput();
    void linksOfEveryShop();
    void badInput_data();
    void badInput();
    void interruptedLeavesNothing();

private:
    QProcessEnvironment environment() const;
    Run check(const QStringList &arguments, const QByteArray &input = {});

    Marketplace m_market;
    Folders m_folders;
};

void TstCheck::initTestCase()
{
    QVERIFY(m_market.listen());
    QVERIFY(m_folders.make(QStringLiteral("tst_check")));
}

void TstCheck::init()
{
    m_market.clearQueries();
}

// No display of any kind (the folders' environment names none); the sample
// marketplace as the proxy.
QProcessEnvironment TstCheck::environment() const
{
    return m_folders.programEnvironment(m_market.port());
}

Run TstCheck::check(const QStringList &arguments, const QByteArray &input)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral(LUMORA_BINARY), arguments);
    p.write(input);
    p.closeWriteChannel();
    // The marketplace answers from this test's own event loop.
    [[maybe_unused]] const bool ended =
        QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 120000);
    Run r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TstCheck::eachOutcome_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("status");
    QTest::newRow("scored") << "sunny_bags"
                            << "scored" << 0;
    QTest::newRow("uncertified") << QStringLiteral("月光小店") << "uncertified" << 0;
    QTest::newRow("not found") << QStringLiteral("不存在的掌柜") << "not-found" << 1;
    QTest::newRow("a 5,000 character name is not found")
        << QString(5000, u'店') << "not-found" << 1;
    QTest::newRow("unread") << "blank_rating"
                            << "unread" << 1;
    QTest::newRow("a wall: a log-in page at the rating step") << "login_wall"
                                                              << "wall" << 1;
    QTest::newRow("an item that is gone") << "http://item.taobao.com/item.htm?id=6182003512"
                                          << "item-gone" << 1;
    QTest::newRow("an item whose page names no seller")
        << "http://item.taobao.com/item.htm?id=6900887613"
        << "seller-unknown" << 1;
}

// Each outcome of the real program, and its exit status; looked up beside a
// window that holds the one-window mark. (What the report says of each is
// tst_checkreport's.)
void TstCheck::eachOutcome()
{
    QFETCH(QString, input);
    QFETCH(QString, outcome);
    QFETCH(int, status);
    QLockFile window(m_folders.lockFile());
    QVERIFY(window.tryLock());
    const Run r = check({QStringLiteral("--check"), QStringLiteral("--json"), input});
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QJsonObject got = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    QCOMPARE(got[QStringLiteral("input")].toString(), input);
    QCOMPARE(got[QStringLiteral("outcome")].toString(), outcome);
    QCOMPARE(got[QStringLiteral("facts")].isObject(), status == 0);
    QCOMPARE(r.status, status);
}

// "-" reads one name a line from standard input, after the names given,
// blank lines skipped; every name read gives status 0.
void TstCheck::namesFromStandardInput()
{
    const Run r = check({QStringLiteral("--check"), QStringLiteral("--json"), QStringLiteral("-"),
                         QStringLiteral("hangzhou-silk")},
                        QStringLiteral("老字号茶庄\n\n江南布艺\r\n").toUtf8());
    QCOMPARE(r.status, 0);
    QStringList names;
    for (const QString &line : r.out.split(u'\n', Qt::SkipEmptyParts))
        names << QJsonDocument::fromJson(line.toUtf8())[QStringLiteral("name")].toString();
    QCOMPARE(names, (QStringList{QStringLiteral("hangzhou-silk"), QStringLiteral("老字号茶庄"),
                                 QStringLiteral("江南布艺")}));
    QCOMPARE(m_market.queries(), names);
}

// Each sample shop's share text, the address of each of its items, its shop
// address and its rating address, one a line on standard input: each ends as
// the shop's name ends, with the same facts, advice, shop and rating page,
// and names the shopkeeper once a page of the shop was read; an item that
// recommends another shop above the seller's own is its seller's all the
// same. An item off the shelf, or whose page names no seller, ends so. No
// link of another site that the sellers' pages carry is followed. (A shop
// whose front page never finishes is left out: each of its links would wait
// the whole page limit.)
void TstCheck::linksOfEveryShop()
{
    using ItemKind = SampleShop::ItemKind;
    QStringList inputs;
    QMap<QString, QString> nickOf;  // each input's shop
    QMap<QString, QString> endedAs; // the outcome of an item that is not judged
    for (const SampleShop &shop : Marketplace::sampleShops()) {
        if (shop.shopId.isEmpty() || shop.kind == SampleShop::Kind::Hang)
            continue;
        QStringList links = {shop.nick, shop.shareText(shop.itemIds().first()), shop.shopUrl()};
        for (const SampleShop::Item &item : shop.items) {
            links << SampleShop::itemUrl(item.id);
            if (item.kind == ItemKind::Gone)
                endedAs.insert(links.last(), QStringLiteral("item-gone"));
            else if (item.kind == ItemKind::NoSeller)
                endedAs.insert(links.last(), QStringLiteral("seller-unknown"));
        }
        if (!shop.rate.key.isEmpty())
            links << shop.ratingUrl();
        for (const QString &link : std::as_const(links))
            nickOf.insert(link, shop.nick);
        inputs << links;
    }
    const Run r = check({QStringLiteral("--check"), QStringLiteral("--json"), QStringLiteral("-")},
                        inputs.join(u'\n').toUtf8());
    QMap<QString, QJsonObject> byNick; // what each name gave
    QList<QJsonObject> results;
    for (const QString &line : r.out.split(u'\n', Qt::SkipEmptyParts))
        results << QJsonDocument::fromJson(line.toUtf8()).object();
    QCOMPARE(results.size(), inputs.size());
    for (const QJsonObject &o : std::as_const(results)) {
        const QString input = o[QStringLiteral("input")].toString();
        if (nickOf.value(input) == input)
            byNick.insert(input, o);
    }
    for (QJsonObject o : std::as_const(results)) {
        const QString input = o[QStringLiteral("input")].toString();
        if (endedAs.contains(input)) {
            QCOMPARE(o[QStringLiteral("outcome")].toString(), endedAs.value(input));
            continue;
        }
        const QString nick = nickOf.value(input);
        QJsonObject byName = byNick.value(nick);
        const bool read = o[QStringLiteral("facts")].isObject();
        // The shopkeeper named, as the pages wrote it, once they were read.
        if (read)
            QCOMPARE(o[QStringLiteral("name")].toString(), nick);
        for (QJsonObject *each : {&o, &byName}) {
            each->remove(QStringLiteral("input"));
            each->remove(QStringLiteral("name"));
        }
        QVERIFY2(o == byName,
                 qPrintable(QStringLiteral("%1 gave %2, its name %3")
                                .arg(input, QString::fromUtf8(QJsonDocument(o).toJson()),
                                     QString::fromUtf8(QJsonDocument(byName).toJson()))));
    }
    QCOMPARE(m_market.requests().filter(QStringLiteral("evil.example")), QStringList());
}

void TstCheck::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("said"); // the first line on standard error
    const QString check = QStringLiteral("--check");
    QTest::newRow("an empty name")
        << QStringList{check, QString()} << QByteArray() << "lumora: an empty name";
    QTest::newRow("a name empty once cleaned")
        << QStringList{check, QStringLiteral("sunny_bags"), QStringLiteral(". .")} << QByteArray()
        << "lumora: the name \". .\" is empty once its dots and blanks are taken away";
    QTest::newRow("a control character")
        << QStringList{check, QStringLiteral("a\u0007b")} << QByteArray()
        << "lumora: the name \"a?b\" holds a control character (U+0007)";
    QTest::newRow("a control character in standard input")
        << QStringList{check, QStringLiteral("-")} << QByteArray("sunny_bags\nx\x1b[1my\n")
        << "lumora: the name \"x?[1my\" holds a control character (U+001B)";
    QTest::newRow("an unknown option") << QStringList{check, QStringLiteral("--verbose"), "a"}
                                       << QByteArray() << "lumora: unknown option --verbose";
    // Before any window, and without a display.
    QTest::newRow("an unknown option of the window")
        << QStringList{QStringLiteral("--no-such-option")} << QByteArray()
        << "lumora: unknown option --no-such-option";
    QTest::newRow("--json without --check") << QStringList{QStringLiteral("--json"), "a"}
                                            << QByteArray() << "lumora: --json goes with --check";
    QTest::newRow("nothing but blank lines") << QStringList{check, QStringLiteral("-")}
                                             << QByteArray("\n\n") << "lumora: no name to look up";
    QTest::newRow("the app's code alone")
        << QStringList{check, QStringLiteral("【淘宝】￥AbCd1234￥「T恤」")} << QByteArray()
        << QStringLiteral("lumora: \"【淘宝】￥AbCd1234￥「T恤」\" holds only a code of the "
                          "marketplace's app (淘口令), which opens in the app alone; give the "
                          "item's link (分享, then 复制链接) or the shop's 旺旺名");
    QTest::newRow("a Tmall address")
        << QStringList{check, QStringLiteral("https://detail.tmall.com/item.htm?id=1")}
        << QByteArray()
        << "lumora: \"https://detail.tmall.com/item.htm?id=1\" is an address of Tmall "
           "(tmall.com), whose shops and items Lumora does not judge; give a link of the Taobao "
           "marketplace or the shop's 旺旺名";
    QTest::newRow("--sign-in without a desktop")
        << QStringList{check, QStringLiteral("--sign-in"), "a"} << QByteArray()
        << "lumora: --sign-in opens a window, and there is no desktop to open it on (neither "
           "DISPLAY nor WAYLAND_DISPLAY is set)";
}

// A command line that is wrong says so on standard error, ends with status 2
// and looks nothing up.
void TstCheck::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, said);
    const Run r = check(arguments, input);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err.section(u'\n', 0, 0), said);
    QCOMPARE(r.err.section(u'\n', 1, 1),
             QStringLiteral("Try 'lumora --help' for more information."));
    QCOMPARE(m_market.queries(), QStringList());
}

// Ctrl+C during a lookup ends the check at once: nothing of the engine
// runs on, and the home, the XDG folders and the temporary folder hold what
// they held.
void TstCheck::interruptedLeavesNothing()
{
    const Tree before = snapshot(m_folders.roots());
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(
        QStringLiteral(LUMORA_BINARY),
        {QStringLiteral("--check"), QStringLiteral("slow_mirror"), QStringLiteral("sunny_bags")});
    QVERIFY(p.waitForStarted());
    // slow_mirror's front page never finishes: the check waits on it.
    QTRY_COMPARE_WITH_TIMEOUT(m_market.queries(), QStringList{QStringLiteral("slow_mirror")},
                              60000);
    const QList<pid_t> engine = descendantsOf(pid_t(p.processId()));
    QVERIFY(!engine.isEmpty());
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 130);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QCOMPARE(m_market.queries(), QStringList{QStringLiteral("slow_mirror")});
    QTRY_COMPARE_WITH_TIMEOUT(stillRunning(engine), QList<pid_t>(), 10000);
    QCOMPARE(differences(before, snapshot(m_folders.roots())), QStringList());
}

QTEST_GUILESS_MAIN(TstCheck)
#include "tst_check.moc"
