// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The browser engine's helper process as the window lives with it: a fault
// of the helper costs one lookup and never the window, and an idle helper
// goes, with every process of the engine. The real program, driven; its
// helper is watched from outside, as the system lists it.
#include "expected.h"
#include "folders.h"
#include "marketplace/marketplace.h"
#include "samplefacts.h"
#include "scenariomarketplace.h"
#include "session.h"

#include <QTest>

#include <csignal>

using namespace Expected;
using namespace ProgramTest;

class TstE2eHelper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void faultCostsOneLookup_data();
    void faultCostsOneLookup();
    void endsWhenIdle();

private:
    // The program's running helper; 0 when none runs.
    pid_t helper() const;
    // Every process of the engine: the helper and what it started.
    QList<pid_t> engineProcesses() const;
    // A lookup that reads its shop whole, as on a fresh start.
    void lookUpAndCheck(const QString &nick);

    Marketplace m_market;
    Folders m_folders;
    std::unique_ptr<Session> m_program;
    bool m_frontAsked = false; // slow_mirror's front page, which never comes whole
};

pid_t TstE2eHelper::helper() const
{
    return engineHelperOf(pid_t(m_program->process().processId()));
}

QList<pid_t> TstE2eHelper::engineProcesses() const
{
    const pid_t h = helper();
    return h ? stillRunning(descendantsOf(h)) << h : QList<pid_t>();
}

void TstE2eHelper::initTestCase()
{
    noteFrontPageAsked(&m_market, QStringLiteral("slow_mirror"), &m_frontAsked);
    QVERIFY(m_market.listen());
    QVERIFY(m_folders.make(QStringLiteral("tst_e2e_helper")));
    m_program = startProgram(m_folders.programEnvironment(m_market.port()), m_folders.runMark());
    QVERIFY2(m_program->waitReady(), qPrintable(m_program->lastLines()));
}

void TstE2eHelper::init()
{
    m_program->send(QStringLiteral("pagelimit 30000"));
    m_program->send(QStringLiteral("idlelimit 60000"));
}

void TstE2eHelper::lookUpAndCheck(const QString &nick)
{
    const SampleShop shop = Marketplace::sampleShop(nick);
    const Session::Lookup looked = m_program->lookUp(nick);
    QVERIFY2(looked.ended, qPrintable(m_program->lastLines()));
    compareFacts(looked.state, factsOf(shop.expect));
    QCOMPARE(looked.box, QString());
    QCOMPARE(looked.state[QStringLiteral("details")].toBool(), true);
}

void TstE2eHelper::faultCostsOneLookup_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("duringALookup");
    // A helper that stops answering, or dies of its own, is
    // tst_helperbrowser's: here the real engine goes, as the system ends it.
    QTest::newRow("killed during a lookup") << int(SIGKILL) << true;
    QTest::newRow("killed while idle") << int(SIGKILL) << false;
}

// The helper dies: the window stays, the lookup it happens in ends unread,
// and the next lookup starts a fresh helper and reads its shop.
void TstE2eHelper::faultCostsOneLookup()
{
    QFETCH(int, signal);
    QFETCH(bool, duringALookup);
    lookUpAndCheck(QStringLiteral("sunny_bags"));
    if (QTest::currentTestFailed())
        return;
    const pid_t before = helper();
    QVERIFY(before != 0);

    if (duringALookup) {
        // The helper is busy with slow_mirror's front page.
        m_frontAsked = false;
        m_program->enterName(QStringLiteral("slow_mirror"));
        QTRY_VERIFY_WITH_TIMEOUT(m_frontAsked, kStepMs);
        QVERIFY(m_program->waitFor([](const QJsonObject &s) { return !lookupEnded(s); }));
        QVERIFY(::kill(before, signal) == 0);
        QVERIFY2(m_program->waitFor(lookupEnded), qPrintable(m_program->lastLines()));
        const QJsonObject state = m_program->state();
        QCOMPARE(state[QStringLiteral("box")].toString(), kUnread);
        QCOMPARE(state[QStringLiteral("advice")].toString(), kNoAdvice);
        QCOMPARE(state[QStringLiteral("details")].toBool(), false);
        QVERIFY(m_program->closeBox());
    } else {
        QVERIFY(::kill(before, signal) == 0);
        // Gone from the program's children: it has been told and has
        // reaped it. A lookup that came before that would hand its page to
        // the helper that has died, and end unread.
        const pid_t self = pid_t(m_program->process().processId());
        QTRY_VERIFY_WITH_TIMEOUT(!descendantsOf(self).contains(before), 10000);
    }
    QVERIFY2(m_program->running(), qPrintable(m_program->lastLines()));

    lookUpAndCheck(QStringLiteral("老字号茶庄"));
    QVERIFY(helper() != before);
    // The helper that failed is gone, whatever it was doing.
    QTRY_COMPARE_WITH_TIMEOUT(stillRunning({before}), QList<pid_t>(), 15000);
}

// Once the window has asked nothing of it for the idle limit, the helper
// ends, and with it every process of the engine; the next lookup starts it
// again.
void TstE2eHelper::endsWhenIdle()
{
    m_program->send(QStringLiteral("idlelimit 500"));
    lookUpAndCheck(QStringLiteral("江南布艺"));
    // The helper, its zygotes and its page process at least.
    const QList<pid_t> engine = engineProcesses();
    QVERIFY2(engine.size() >= 3, qPrintable(QString::number(engine.size())));
    QTRY_COMPARE_WITH_TIMEOUT(helper(), pid_t(0), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(stillRunning(engine), QList<pid_t>(), 15000);
    lookUpAndCheck(QStringLiteral("hangzhou-silk"));
    // Typing a name wakes it up as well.
    QTRY_COMPARE_WITH_TIMEOUT(helper(), pid_t(0), 10000);
    m_program->send(QStringLiteral("idlelimit 60000"));
    m_program->click(QStringLiteral("txtTB"));
    m_program->type(QStringLiteral("a"));
    QTRY_VERIFY_WITH_TIMEOUT(helper() != 0, kStepMs);
}

QTEST_GUILESS_MAIN(TstE2eHelper)

#include "tst_e2e_helper.moc"
