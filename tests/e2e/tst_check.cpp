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
#include <QProcess>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace ProgramTest;

namespace {

const QString kUnread = QStringLiteral("无法读取该店铺的信息，请稍后再试！");
const QString kNotFound =
    QStringLiteral("您所查询的店铺不存在，请注意查询请输入旺旺名，不是对方起的名！");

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
    void asText();
    void namesFromStandardInput();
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
    m_folders.giveAll();
    m_folders.give(QStringLiteral("XDG_RUNTIME_DIR"));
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
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // the JSON object, as it must read
    const auto facts = [](const char *credit, const char *good, const char *bad, const char *year) {
        return QStringLiteral("{\"sellerCredit\":\"%1\",\"recentGoodRatings\":\"%2\","
                              "\"recentBadRatings\":\"%3\",\"registeredOn\":\"%4\","
                              "\"consumerProtection\":true,\"violations\":false,"
                              "\"refundDisputes\":false,\"complaintDisputes\":false,"
                              "\"penalties\":false}")
            .arg(QString::fromUtf8(credit), QString::fromUtf8(good), QString::fromUtf8(bad),
                 QString::fromUtf8(year));
    };
    QTest::newRow("scored")
        << "sunny_bags"
        << QStringLiteral("{\"name\":\"sunny_bags\",\"outcome\":\"scored\",\"facts\":%1,"
                          "\"ratingPage\":\"http://rate.taobao.com/"
                          "user-rate-UvGv0MmcbMmNY.htm\",\"score\":90,\"advice\":"
                          "\"该店铺评分：90 分。经过评估，该店总体水平较好，可以在此店购物！\","
                          "\"breakdown\":[\"起始分 100（已加入消费者保障服务）\","
                          "\"近期差评数 45（不少于 30，少于 100）：-13\","
                          "\"近期好评数 2（少于 1000）：-8\","
                          "\"卖家信用 3456（不少于 2000，少于 5000）：+1\","
                          "\"注册时间 2007（2007 年）：+10\","
                          "\"合计 90，按 0 至 100 计为 90\"],\"message\":null}")
               .arg(facts("3456", "2,345", "45", "2007"));
    QTest::newRow("uncertified")
        << QStringLiteral("月光小店")
        << QStringLiteral("{\"name\":\"月光小店\",\"outcome\":\"uncertified\",\"facts\":%1,"
                          "\"ratingPage\":\"http://rate.taobao.com/user-rate-UvGkbOmvYMGIW.htm\","
                          "\"score\":null,\"advice\":\"该店铺未认证，不建议购物！\","
                          "\"breakdown\":[\"开店时间未知，该店铺未认证，未计算评分\"],"
                          "\"message\":null}")
               .arg(facts("5678", "3,210", "4", "未知"));
    const QString none = QStringLiteral("{\"name\":\"%1\",\"outcome\":\"%2\",\"facts\":null,"
                                        "\"ratingPage\":null,\"score\":null,\"advice\":null,"
                                        "\"breakdown\":[],\"message\":\"%3\"}");
    QTest::newRow("not found") << QStringLiteral("不存在的掌柜")
                               << none.arg(QStringLiteral("不存在的掌柜"),
                                           QStringLiteral("not-found"), kNotFound);
    QTest::newRow("a wall: a log-in page at the rating step")
        << "login_wall"
        << none.arg(QStringLiteral("login_wall"), QStringLiteral("wall"), Expected::kWall);
    QTest::newRow("a 5,000 character name is not found")
        << QString(5000, u'店')
        << none.arg(QString(5000, u'店'), QStringLiteral("not-found"), kNotFound);
}

// One JSON object a name, each field as the shop's page and the rules make
// it; looked up beside a window that holds the one-window mark.
void TstCheck::eachOutcome()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QLockFile window(m_folders.environment().value(QStringLiteral("XDG_RUNTIME_DIR")) +
                     QStringLiteral("/lumora.lock"));
    QVERIFY(window.tryLock());
    const Run r = check({QStringLiteral("--check"), QStringLiteral("--json"), name});
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QJsonParseError error;
    const QJsonDocument got = QJsonDocument::fromJson(lines[0].toUtf8(), &error);
    QVERIFY2(got.isObject(), qPrintable(error.errorString()));
    QCOMPARE(got, QJsonDocument::fromJson(expected.toUtf8()));
    const bool read = got[QStringLiteral("facts")].isObject();
    QCOMPARE(r.status, read ? 0 : 1);
    QCOMPARE(m_market.queries(), QStringList{name});
}

// The same outcomes as text with the window's labels, one block a name, and
// the exit status of the worst.
void TstCheck::asText()
{
    const Run r = check(
        {QStringLiteral("--check"), QStringLiteral("sunny_bags"), QStringLiteral("不存在的掌柜")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out,
             QStringLiteral("旺旺名 (name): sunny_bags\n"
                            "结果 (outcome): scored\n"
                            "卖家信用 (sellerCredit):        3456\n"
                            "近期好评数 (recentGoodRatings): 2,345\n"
                            "近期差评数 (recentBadRatings):  45\n"
                            "注册时间 (registeredOn):        2007\n"
                            "消费者保障 (consumerProtection): yes\n"
                            "违规行为 (violations):          no\n"
                            "退款纠纷 (refundDisputes):      no\n"
                            "投诉纠纷 (complaintDisputes):   no\n"
                            "处罚情况 (penalties):           no\n"
                            "专家建议 (advice): 该店铺评分：90 分。经过评估，该店总体水平较好，"
                            "可以在此店购物！\n"
                            "评分依据 (why this score):\n"
                            "    起始分 100（已加入消费者保障服务）\n"
                            "    近期差评数 45（不少于 30，少于 100）：-13\n"
                            "    近期好评数 2（少于 1000）：-8\n"
                            "    卖家信用 3456（不少于 2000，少于 5000）：+1\n"
                            "    注册时间 2007（2007 年）：+10\n"
                            "    合计 90，按 0 至 100 计为 90\n"
                            "\n"
                            "旺旺名 (name): 不存在的掌柜\n"
                            "结果 (outcome): not-found\n"
                            "提示 (message): ") +
                 kNotFound + u'\n');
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
    QTest::newRow("--json without --check") << QStringList{QStringLiteral("--json"), "a"}
                                            << QByteArray() << "lumora: --json goes with --check";
    QTest::newRow("nothing but blank lines") << QStringList{check, QStringLiteral("-")}
                                             << QByteArray("\n\n") << "lumora: no name to look up";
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
