// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Walls of the marketplace, passed as a person passes them: the real program
// on a private X screen, the question answered with the keyboard, the
// account typed into the marketplace's own log-in page and its slider
// dragged with the mouse, all as real input of the X server; the session
// then serves later lookups of the same run, and none of the next run.
// (How the lookup goes on, or ends, whatever the person does with the
// question is tst_lookup's; that the session reaches the next helper,
// tst_helperbrowser's; a wall's outcome in the terminal, tst_check's.)
#include "expected.h"
#include "folders.h"
#include "marketplace/marketplace.h"
#include "personatscreen.h"
#include "samplefacts.h"
#include "session.h"

#include <QJsonDocument>
#include <QTest>

using namespace Expected;
using namespace ProgramTest;

class TstE2eWalls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wallIsPassed_data();
    void wallIsPassed();
    void windowClosedWithoutSigningIn();
    void nextRunMeetsTheWallAgain();
    void exitWhileSigningIn();
    void signInFromTheTerminal();

private:
    // The program on the X screen, without the session of any run before.
    void start();
    // The question answered "打开淘宝页面", and the wall passed in the window:
    // slider_shop's check with its slider, any other wall by signing in.
    Session::AtWall passer(const QString &nick) const;
    // A lookup of nick that ends with the shop's facts, its walls passed if
    // passWalls; how many walls were offered.
    int lookUpFacts(const QString &nick, bool passWalls = true);
    bool signInShown() const { return !PersonAtScreen(m_display).signInWindow(0).isEmpty(); }

    Marketplace m_market;
    Folders m_folders;
    Helper m_xvfb;
    QString m_display;
    std::unique_ptr<Session> m_program;
};

void TstE2eWalls::initTestCase()
{
    m_display = startScreen(&m_xvfb);
    if (m_display.isEmpty())
        QSKIP("no Xvfb here (tools/install-deps installs it)");
    QVERIFY(m_market.listen());
    QVERIFY(m_folders.make(QStringLiteral("tst_e2e_walls")));
}

void TstE2eWalls::init()
{
    m_market.setSignInRequired(false);
    m_market.forgetSessions();
    start();
}

void TstE2eWalls::cleanup()
{
    if (m_program)
        m_program->stop();
    m_program.reset();
}

void TstE2eWalls::start()
{
    m_program =
        startProgram(m_folders.programEnvironment(m_market.port()), m_folders.runMark(), m_display);
    QVERIFY2(m_program->waitReady(), qPrintable(m_program->lastLines()));
}

Session::AtWall TstE2eWalls::passer(const QString &nick) const
{
    return [person = PersonAtScreen(m_display), check = nick == u"slider_shop"](Session &s) {
        s.key(QStringLiteral("Return"));
        const QString window = person.signInWindow();
        if (window.isEmpty())
            return; // the test fails on the lookup's end
        if (check)
            person.dragSlider(window);
        else
            person.signIn(window);
    };
}

int TstE2eWalls::lookUpFacts(const QString &nick, bool passWalls)
{
    const SampleShop shop = Marketplace::sampleShop(nick);
    const Session::Lookup looked = m_program->lookUp(nick, passWalls ? passer(nick) : nullptr);
    [&] {
        QVERIFY2(looked.ended, qPrintable(m_program->lastLines()));
        compareFacts(looked.state, factsOf(shop.expect));
        QCOMPARE(looked.box, QString());
        QCOMPARE(looked.state[QStringLiteral("details")].toBool(), true);
    }();
    return looked.walls;
}

void TstE2eWalls::wallIsPassed_data()
{
    QTest::addColumn<bool>("everyPage"); // every page of the marketplace needs a session
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("then"); // looked up next, straight through
    QTest::newRow("sent to sign in at the search") << true << "sunny_bags"
                                                   << "江南布艺";
    QTest::newRow("sent to sign in at the shop's front page") << false << "login_redirect"
                                                              << "login_wall";
    QTest::newRow("a log-in page at the rating step") << false << "login_wall"
                                                      << "login_redirect";
    QTest::newRow("a slider check at the rating step") << false << "slider_shop"
                                                       << "slider_shop";
}

// A wall at each step is passed in the marketplace's own page, and the
// lookup then reads the facts it reads without a wall; the next lookup of
// the run meets no wall.
void TstE2eWalls::wallIsPassed()
{
    QFETCH(bool, everyPage);
    QFETCH(QString, nick);
    QFETCH(QString, then);
    m_market.setSignInRequired(everyPage);
    QCOMPARE(lookUpFacts(nick), 1);
    // The window has gone with its helper.
    QTRY_VERIFY_WITH_TIMEOUT(!signInShown(), kStepMs);
    QCOMPARE(lookUpFacts(then, false), 0);
}

// The person closes the marketplace's window without signing in: the window
// goes, the lookup ends without facts and without another box, and the next
// lookup of a shop without a wall reads it.
void TstE2eWalls::windowClosedWithoutSigningIn()
{
    const PersonAtScreen at(m_display);
    const Session::Lookup looked = m_program->lookUp(QStringLiteral("login_wall"), [&](Session &s) {
        s.key(QStringLiteral("Return"));
        at.closeSignIn(at.signInWindow());
    });
    QVERIFY2(looked.ended, qPrintable(m_program->lastLines()));
    QCOMPARE(looked.walls, 1);
    QCOMPARE(looked.box, QString());
    QCOMPARE(looked.state[QStringLiteral("details")].toBool(), false);
    QTRY_VERIFY_WITH_TIMEOUT(!signInShown(), kStepMs);
    lookUpFacts(QStringLiteral("sunny_bags"), false);
}

// The session is the run's, in memory: a new run of the program meets the
// wall again.
void TstE2eWalls::nextRunMeetsTheWallAgain()
{
    QCOMPARE(lookUpFacts(QStringLiteral("login_wall")), 1);
    cleanup();
    start();
    QCOMPARE(lookUpFacts(QStringLiteral("login_wall")), 1);
}

// While the person is at the marketplace's page, the window's inputs stay
// locked and 退出 still ends the program, and the page's window with it.
void TstE2eWalls::exitWhileSigningIn()
{
    const PersonAtScreen person(m_display);
    m_program->lookUp(QStringLiteral("login_wall"), [&](Session &s) {
        s.key(QStringLiteral("Return"));
        QVERIFY(!person.signInWindow().isEmpty());
        QVERIFY(s.waitFor([](const QJsonObject &state) {
            return state[QStringLiteral("status")].toString() == kPassingWall &&
                   !state[QStringLiteral("search")].toBool() &&
                   !state[QStringLiteral("name")].toBool();
        }));
        s.click(QStringLiteral("Command1"));
    });
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->running(), kStepMs);
    QCOMPARE(m_program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process().exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!signInShown(), kStepMs);
    QCOMPARE(m_program->stop(), QStringList());
}

// lumora --check --sign-in opens the same window at the first wall, and goes
// on once it is passed.
void TstE2eWalls::signInFromTheTerminal()
{
    cleanup(); // no window: the check runs beside nothing
    QProcessEnvironment env = m_folders.programEnvironment(m_market.port());
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess signedIn;
    signedIn.setProcessEnvironment(env);
    signedIn.start(QStringLiteral(LUMORA_BINARY),
                   {QStringLiteral("--check"), QStringLiteral("--json"),
                    QStringLiteral("--sign-in"), QStringLiteral("login_wall"),
                    QStringLiteral("login_redirect")});
    const PersonAtScreen person(m_display);
    const QString window = person.signInWindow();
    QVERIFY(!window.isEmpty());
    person.signIn(window);
    QVERIFY(QTest::qWaitFor([&] { return signedIn.state() == QProcess::NotRunning; }, kStepMs));
    const QList<QByteArray> lines = signedIn.readAllStandardOutput().split('\n');
    QCOMPARE(signedIn.exitCode(), 0);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(QJsonDocument::fromJson(lines.value(i))["outcome"].toString(),
                 QStringLiteral("scored"));
}

QTEST_GUILESS_MAIN(TstE2eWalls)

#include "tst_e2e_walls.moc"
