// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The window's end of the engine's helpers, the lookup's browser and the
// sign-in window, against helpers that answer, get stuck, die, never get
// ready or never answer a stop. The helpers are this test program itself,
// started as lumora-engine (with --window for the sign-in window) with
// LUMORA_FAKE_HELPER set to how it behaves; each writes what it was told to
// a log the rows compare.
#include "lookup/helperbrowser.h"
#include "lookup/helpersignin.h"
#include "lookup/marketplacesession.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace EngineProtocol;

class TstHelperBrowser : public QObject {
    Q_OBJECT
private slots:
    void conversation_data();
    void conversation();
    void signInWindow_data();
    void signInWindow();

private:
    // A folder with the fake helper in it ("none": without), which behaves
    // as mode says, and what the helpers started from it heard.
    struct FakeHelpers {
        QTemporaryDir folder;
        QStringList heard() const;
    };
    bool prepare(FakeHelpers *helpers, const QByteArray &mode);
};

namespace {

void say(const Message &message)
{
    const QByteArray frame = Encode(message);
    for (qsizetype done = 0; done < frame.size();) {
        const ssize_t written =
            ::write(STDOUT_FILENO, frame.constData() + done, frame.size() - done);
        if (written <= 0)
            return;
        done += written;
    }
}

// The helper: says hello (unless mute), then answers as mode says until its
// input ends. As a window (--window), it shows each page it is sent.
int fakeHelper(const QByteArray &mode, bool window)
{
    QFile log(qEnvironmentVariable("LUMORA_FAKE_HELPER_LOG"));
    if (!log.open(QIODevice::Append | QIODevice::Unbuffered))
        return 2;
    const auto note = [&](const QString &line) { log.write(line.toUtf8() + '\n'); };
    note(QStringLiteral("start"));
    // A window goes on the desktop it was told of; the tests themselves run
    // on none.
    if (window && qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        note(QStringLiteral("on ") + qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (mode == "exits")
        return 1;
    if (mode != "mute")
        say(Message()); // hello
    Reader reader;
    QList<Message> messages;
    int pages = 0;
    char chunk[65536];
    ssize_t got;
    while ((got = ::read(STDIN_FILENO, chunk, sizeof chunk)) > 0) {
        messages.clear();
        if (!reader.feed(QByteArray(chunk, got), &messages))
            return 2;
        for (const Message &m : std::as_const(messages)) {
            Message answer;
            answer.id = m.id;
            switch (m.kind) {
            case Kind::Navigate:
                note(QStringLiteral("Navigate ") + m.address.toString());
                if (mode == "dies")
                    return 3;
                if (window) {
                    // The page before, shown once more as this one is asked
                    // for: it is no longer the window's news.
                    if (mode == "late" && m.id > 1) {
                        answer.kind = Kind::PageShown;
                        answer.id = m.id - 1;
                        answer.snapshot.address =
                            QUrl(QStringLiteral("http://login.taobao.com/late"));
                        say(answer);
                        answer.id = m.id;
                    }
                    if (mode == "signs in") {
                        Message cookie;
                        cookie.kind = Kind::Cookie;
                        cookie.cookie.name = "cookie2";
                        cookie.cookie.value = "signed-in";
                        cookie.cookie.domain = QStringLiteral(".taobao.com");
                        cookie.cookie.path = QStringLiteral("/");
                        say(cookie);
                    }
                    answer.kind = Kind::PageShown;
                    answer.snapshot.address = m.address;
                    say(answer);
                    if (mode == "closed by the person") {
                        answer.kind = Kind::WindowClosed;
                        say(answer);
                    }
                    break;
                }
                if (mode == "stuck" || (mode == "stuck after one" && ++pages > 1))
                    break;
                if (mode == "signs in") {
                    Message cookie;
                    cookie.kind = Kind::Cookie;
                    cookie.cookie.name = "cookie2";
                    cookie.cookie.value = m.address.host().toUtf8();
                    cookie.cookie.domain = QStringLiteral(".taobao.com");
                    cookie.cookie.path = QStringLiteral("/");
                    say(cookie);
                }
                answer.kind = mode == "fails pages" ? Kind::Failed : Kind::Complete;
                answer.snapshot.address = m.address;
                say(answer);
                break;
            case Kind::Stop:
                note(QStringLiteral("Stop"));
                answer.kind = Kind::Failed;
                if (mode != "deaf to stops")
                    say(answer);
                break;
            case Kind::Cookie:
                note((m.removed ? QStringLiteral("Cookie removed ") : QStringLiteral("Cookie ")) +
                     QString::fromUtf8(m.cookie.value));
                break;
            case Kind::PageLimit:
                note(QStringLiteral("PageLimit %1").arg(m.milliseconds));
                break;
            case Kind::LookupOver:
                note(QStringLiteral("LookupOver"));
                break;
            default:
                break;
            }
        }
    }
    return 0;
}

} // namespace

void TstHelperBrowser::conversation_data()
{
    QTest::addColumn<QByteArray>("mode");
    // Each step runs once the one before has: "go ADDRESS", "stop", "wait N"
    // (until N pages are reported), "rest" (until the idle helper has ended),
    // "warm" (until a helper runs), "limit MS" (the page limit set),
    // "unsandboxed" (as root, without the switch that lets the engine run
    // without its sandbox; the row is skipped for any other user).
    QTest::addColumn<QStringList>("steps");
    // What the lookup hears: an address, "failed" or "missing" (no engine).
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QStringList>("helpersHeard"); // every helper's log, in turn

    const QString a = QStringLiteral("http://a.taobao.com/");
    const QString b = QStringLiteral("http://b.taobao.com/");
    const QString c = QStringLiteral("http://c.taobao.com/");
    const auto go = [](const QString &address) { return QStringLiteral("go ") + address; };
    const auto sent = [](const QString &address) { return QStringLiteral("Navigate ") + address; };
    const QString start = QStringLiteral("start");
    const QString limit = QStringLiteral("PageLimit 300");
    const QString over = QStringLiteral("LookupOver");

    QTest::newRow("a page") << QByteArray("answers") << QStringList{go(a)} << QStringList{a}
                            << QStringList{start, limit, sent(a), over};
    QTest::newRow("warmed up before the first page")
        << QByteArray("answers") << QStringList{QStringLiteral("warm"), go(a)} << QStringList{a}
        << QStringList{start, limit, sent(a), over};
    QTest::newRow("a limit set while it starts is told once it is ready")
        << QByteArray("answers") << QStringList{go(a), QStringLiteral("limit 400")}
        << QStringList{a} << QStringList{start, QStringLiteral("PageLimit 400"), sent(a), over};
    QTest::newRow("a page the helper could not load")
        << QByteArray("fails pages") << QStringList{go(a)} << QStringList{QStringLiteral("failed")}
        << QStringList{start, limit, sent(a), over};
    QTest::newRow("asked again while it starts: the first never goes")
        << QByteArray("answers") << QStringList{go(a), go(b)} << QStringList{b}
        << QStringList{start, limit, sent(b), over};
    QTest::newRow("stopped while it starts")
        << QByteArray("answers") << QStringList{go(a), QStringLiteral("stop"), go(b)}
        << QStringList{b} << QStringList{start, limit, sent(b), over};
    // The answer to b comes after the stop, and is not taken for c's.
    QTest::newRow("stopped while it loads: the next page waits for the stop's answer")
        << QByteArray("answers")
        << QStringList{go(a), QStringLiteral("wait 1"), go(b), QStringLiteral("stop"), go(c)}
        << QStringList{a, c}
        << QStringList{start, limit, sent(a), over, sent(b), QStringLiteral("Stop"), sent(c), over};
    // Nothing is loaded again once the stop is answered.
    QTest::newRow("stopped while it loads, and nothing asked after")
        << QByteArray("answers")
        << QStringList{go(a), QStringLiteral("wait 1"), go(b), QStringLiteral("stop"),
                       QStringLiteral("rest")}
        << QStringList{a}
        << QStringList{start, limit, sent(a), over, sent(b), QStringLiteral("Stop")};
    QTest::newRow("a stop never answered: the next page goes to a fresh helper")
        << QByteArray("deaf to stops")
        << QStringList{go(a), QStringLiteral("wait 1"), go(b), QStringLiteral("stop"), go(c)}
        << QStringList{a, c}
        << QStringList{start, limit, sent(a), over, sent(b), QStringLiteral("Stop"),
                       start, limit, sent(c), over};
    QTest::newRow("stuck: each page fails, each with a fresh helper")
        << QByteArray("stuck") << QStringList{go(a), QStringLiteral("wait 1"), go(b)}
        << QStringList{QStringLiteral("failed"), QStringLiteral("failed")}
        << QStringList{start, limit, sent(a), start, limit, sent(b)};
    QTest::newRow("stuck once it has answered: the page fails")
        << QByteArray("stuck after one") << QStringList{go(a), QStringLiteral("wait 1"), go(b)}
        << QStringList{a, QStringLiteral("failed")}
        << QStringList{start, limit, sent(a), over, sent(b)};
    QTest::newRow("dies with the page: each page fails, each with a fresh helper")
        << QByteArray("dies") << QStringList{go(a), QStringLiteral("wait 1"), go(b)}
        << QStringList{QStringLiteral("failed"), QStringLiteral("failed")}
        << QStringList{start, limit, sent(a), start, limit, sent(b)};
    QTest::newRow("never ready: one fresh helper, then no engine")
        << QByteArray("mute") << QStringList{go(a)} << QStringList{QStringLiteral("missing")}
        << QStringList{start, start};
    QTest::newRow("warmed up and never ready: ended once idle")
        << QByteArray("mute") << QStringList{QStringLiteral("warm"), QStringLiteral("rest")}
        << QStringList{} << QStringList{start};
    QTest::newRow("ends before it is ready: no engine, and no second try")
        << QByteArray("exits") << QStringList{go(a)} << QStringList{QStringLiteral("missing")}
        << QStringList{start};
    QTest::newRow("as root without the sandbox switch: no helper, and the page says why")
        << QByteArray("answers") << QStringList{QStringLiteral("unsandboxed"), go(a), go(b)}
        << QStringList{QStringLiteral("sandboxed")} << QStringList{};
    // The session the first helper was given reaches the next, before its page.
    QTest::newRow("the session outlives its helper")
        << QByteArray("signs in")
        << QStringList{go(a), QStringLiteral("wait 1"), QStringLiteral("rest"), go(b)}
        << QStringList{a, b}
        << QStringList{start, limit,   sent(a), over, start, QStringLiteral("Cookie a.taobao.com"),
                       limit, sent(b), over};
}

QStringList TstHelperBrowser::FakeHelpers::heard() const
{
    QFile log(folder.filePath(QStringLiteral("heard")));
    return log.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
               : QStringList();
}

bool TstHelperBrowser::prepare(FakeHelpers *helpers, const QByteArray &mode)
{
    qputenv("LUMORA_FAKE_HELPER", mode);
    qputenv("LUMORA_FAKE_HELPER_LOG",
            QFile::encodeName(helpers->folder.filePath(QStringLiteral("heard"))));
    return mode == "none" || QFile::link(QCoreApplication::applicationFilePath(),
                                         helpers->folder.filePath(HelperProcess::fileName()));
}

void TstHelperBrowser::conversation()
{
    QFETCH(QByteArray, mode);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, reports);
    QFETCH(QStringList, helpersHeard);

    FakeHelpers helpers;
    QVERIFY(prepare(&helpers, mode));
    const auto heard = [&] { return helpers.heard(); };
    MarketplaceSession session;
    QStringList got;
    {
        HelperBrowser browser({helpers.folder.path()}, &session);
        browser.setPageLimit(300);
        browser.setAnswerGrace(1500);
        connect(&browser, &Browser::DocumentComplete, this, [&](const DocumentSnapshot &page) {
            using Failure = DocumentSnapshot::Failure;
            got << (page.failure == Failure::EngineMissing   ? QStringLiteral("missing")
                    : page.failure == Failure::EngineSandbox ? QStringLiteral("sandboxed")
                    : page.failure == Failure::Load          ? QStringLiteral("failed")
                                                             : page.address.toString());
        });
        for (const QString &step : std::as_const(steps)) {
            const QString argument = step.section(u' ', 1);
            if (step == u"unsandboxed") {
                if (geteuid() != 0)
                    QSKIP("the engine's sandbox runs for anybody but root");
                qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
            } else if (step.startsWith(u"go ")) {
                browser.Navigate(QUrl(argument));
            } else if (step == u"stop") {
                browser.Stop();
            } else if (step.startsWith(u"wait ")) {
                QTRY_COMPARE_WITH_TIMEOUT(got.size(), argument.toInt(), 10000);
            } else if (step == u"rest") {
                browser.setIdleLimit(0);
                QTRY_COMPARE(browser.helperId(), 0);
            } else if (step == u"warm") {
                browser.warmUp();
                QVERIFY(browser.helperId() != 0);
            } else if (step.startsWith(u"limit ")) {
                browser.setPageLimit(argument.toInt());
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(got, reports, 10000);
        QTRY_COMPARE(heard(), helpersHeard);
    }
    QCOMPARE(got, reports); // nothing more once it is over
    qunsetenv("LUMORA_FAKE_HELPER");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void TstHelperBrowser::signInWindow_data()
{
    QTest::addColumn<QByteArray>("mode");
    // Each step runs once the one before has: "open ADDRESS", "close",
    // "wait N" (until N things are reported), "cookie VALUE" (the session
    // gets it), "limit MS" (the time the window may take to open), "platform
    // NAME" (the program's own desktop).
    QTest::addColumn<QStringList>("steps");
    // What the lookup hears: each page shown, "closed" when the window went
    // without the lookup's asking.
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QStringList>("helpersHeard"); // every helper's log, in turn
    QTest::addColumn<QStringList>("session");      // the values of the session's cookies

    const QString a = QStringLiteral("http://login.taobao.com/a");
    const QString b = QStringLiteral("http://login.taobao.com/b");
    const auto open = [](const QString &address) { return QStringLiteral("open ") + address; };
    const auto sent = [](const QString &address) { return QStringLiteral("Navigate ") + address; };
    const QString start = QStringLiteral("start");
    const QString closed = QStringLiteral("closed");
    const QString wait1 = QStringLiteral("wait 1");
    const auto row = [](const char *name, const char *mode, const QStringList &steps,
                        const QStringList &reports, const QStringList &heard,
                        const QStringList &session = {}) {
        QTest::newRow(name) << QByteArray(mode) << steps << reports << heard << session;
    };
    row("a page shown once the window is ready", "answers", {open(a)}, {a}, {start, sent(a)});
    row("opened again while it starts: the last page shown", "answers", {open(a), open(b)}, {b},
        {start, sent(b)});
    row("opened again once shown: the same window shows it", "answers", {open(a), wait1, open(b)},
        {a, b}, {start, sent(a), sent(b)});
    row("the page before, shown late, is not reported", "late", {open(a), wait1, open(b)}, {a, b},
        {start, sent(a), sent(b)});
    row("the person closes the window", "closed by the person", {open(a)}, {a, closed},
        {start, sent(a)});
    row("closed by the lookup: nothing more is said, and the next opens anew", "answers",
        {open(a), wait1, QStringLiteral("close"), open(b)}, {a, b},
        {start, sent(a), start, sent(b)});
    row("closed by the lookup while it starts: nothing is shown", "mute",
        {QStringLiteral("limit 300"), open(a), QStringLiteral("close")}, {}, {start});
    // The helper that did not get ready is ended: the next opens another.
    row("never ready: closed at the start limit", "mute",
        {QStringLiteral("limit 300"), open(a), wait1, open(b)}, {closed, closed}, {start, start});
    row("on the program's own desktop", "answers", {QStringLiteral("platform wayland"), open(a)},
        {a}, {start, QStringLiteral("on wayland"), sent(a)});
    row("ends before it is ready", "exits", {open(a)}, {closed}, {start});
    row("dies with the page", "dies", {open(a)}, {closed}, {start, sent(a)});
    row("no helper at all", "none", {open(a)}, {closed}, {});
    // The session reaches the window before its page, and what the window
    // sets joins the session.
    row("the session goes both ways", "signs in",
        {QStringLiteral("cookie before"), open(a), QStringLiteral("cookie starting")}, {a},
        {start, QStringLiteral("Cookie before"), QStringLiteral("Cookie starting"), sent(a)},
        {QStringLiteral("before"), QStringLiteral("starting"), QStringLiteral("signed-in")});
}

// The sign-in window's helper: the page shown once it is ready, every page
// it shows reported until the lookup closes it, and its going, of the
// person's doing or of its own, reported once.
void TstHelperBrowser::signInWindow()
{
    QFETCH(QByteArray, mode);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, reports);
    QFETCH(QStringList, helpersHeard);
    QFETCH(QStringList, session);

    FakeHelpers helpers;
    QVERIFY(prepare(&helpers, mode));
    MarketplaceSession cookies;
    QStringList got;
    {
        HelperSignIn window({helpers.folder.path()}, &cookies);
        connect(&window, &SignIn::pageShown, this,
                [&](const DocumentSnapshot &page) { got << page.address.toString(); });
        connect(&window, &SignIn::closed, this, [&] { got << QStringLiteral("closed"); });
        for (const QString &step : std::as_const(steps)) {
            const QString argument = step.section(u' ', 1);
            if (step.startsWith(u"open ")) {
                window.open(QUrl(argument));
            } else if (step == u"close") {
                window.close();
            } else if (step.startsWith(u"wait ")) {
                QTRY_COMPARE_WITH_TIMEOUT(got.size(), argument.toInt(), 10000);
            } else if (step.startsWith(u"cookie ")) {
                SessionCookie cookie;
                cookie.name = argument.toUtf8();
                cookie.value = argument.toUtf8();
                cookie.domain = QStringLiteral(".taobao.com");
                cookie.path = QStringLiteral("/");
                cookies.update(cookie, false);
            } else if (step.startsWith(u"limit ")) {
                window.setStartLimit(argument.toInt());
            } else if (step.startsWith(u"platform ")) {
                window.setPlatform(argument);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(got, reports, 10000);
        QTRY_COMPARE(helpers.heard(), helpersHeard);
    }
    QCOMPARE(got, reports); // nothing more once it is over
    QStringList values;
    for (const SessionCookie &cookie : cookies.cookies())
        values << QString::fromUtf8(cookie.value);
    QCOMPARE(values, session);
    qunsetenv("LUMORA_FAKE_HELPER");
}

int main(int argc, char **argv)
{
    const QByteArray mode = qgetenv("LUMORA_FAKE_HELPER");
    if (!mode.isEmpty())
        return fakeHelper(mode, argc > 1 && qstrcmp(argv[1], "--window") == 0);
    // The window's helpers would inherit the desktop the tests were run on.
    qunsetenv("QT_QPA_PLATFORM");
    QCoreApplication app(argc, argv);
    TstHelperBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helperbrowser.moc"
