// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The browser engine's helper process as the window lives with it: a fault
// of the helper costs one lookup and never the window, and an idle helper
// goes, with every process of the engine.
#include "e2esupport.h"
#include "session.h"

#include <QPlainTextEdit>

#include <csignal>
#include <sys/resource.h>

using namespace Expected;

class TstE2eHelper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void faultCostsOneLookup_data();
    void faultCostsOneLookup();
    void endsWhenIdle();

private:
    // Every process of the engine: the helper and what it started.
    QList<pid_t> engineProcesses() const
    {
        const pid_t helper = pid_t(m_w.browser->helperId());
        return helper ? ProgramTest::descendantsOf(helper) << helper : QList<pid_t>();
    }
    void lookUpAndCheck(const QString &nick);

    E2e::LiveWindow m_w;
};

void TstE2eHelper::initTestCase()
{
    m_w.open();
}

void TstE2eHelper::init()
{
    m_w.boxes.clear();
    m_w.form->setPageTimeout(30000);
    m_w.browser->setIdleLimit(HelperBrowser::kIdleLimitMs);
}

// A lookup that reads its shop whole, as on a fresh start.
void TstE2eHelper::lookUpAndCheck(const QString &nick)
{
    const SampleShop shop = Marketplace::sampleShop(nick);
    m_w.boxes.clear();
    m_w.lookUp(nick);
    E2e::compareFacts(m_w.form.get(), factsOf(shop.expect));
    QCOMPARE(m_w.boxes, QStringList());
    QVERIFY(m_w.get<QPushButton>("cmdTBURL")->isEnabled());
}

void TstE2eHelper::faultCostsOneLookup_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("duringALookup");
    QTest::newRow("killed during a lookup") << int(SIGKILL) << true;
    QTest::newRow("aborted during a lookup") << int(SIGABRT) << true;
    QTest::newRow("stops answering during a lookup") << int(SIGSTOP) << true;
    QTest::newRow("killed while idle") << int(SIGKILL) << false;
}

// The helper dies, or stops answering: the window stays, the lookup it
// happens in ends unread, and the next lookup starts a fresh helper and
// reads its shop.
void TstE2eHelper::faultCostsOneLookup()
{
    QFETCH(int, signal);
    QFETCH(bool, duringALookup);
    lookUpAndCheck(QStringLiteral("sunny_bags"));
    if (QTest::currentTestFailed())
        return;
    const qint64 helper = m_w.browser->helperId();
    QVERIFY(helper != 0);

    if (duringALookup) {
        // slow_mirror's front page never finishes: the helper is busy with it.
        // A helper that has stopped answering is found out at the page limit.
        if (signal == SIGSTOP)
            m_w.form->setPageTimeout(3000);
        m_w.get<QLineEdit>("txtTB")->setText(QStringLiteral("slow_mirror"));
        QTest::keyClick(m_w.get<QLineEdit>("txtTB"), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_w.form->lookup().lookupStage(), ShopLookup::Stage::ShopPage,
                                  30000);
        QVERIFY(::kill(pid_t(helper), signal) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_w.get<QPushButton>("cmdTBCX")->isEnabled(), 30000);
        QCOMPARE(m_w.boxes, QStringList{kUnread});
        QCOMPARE(m_w.get<QLabel>("lblTBZZ")->text(), kReady);
        QCOMPARE(m_w.get<QPlainTextEdit>("Text10")->toPlainText(), kNoAdvice);
        QVERIFY(!m_w.get<QPushButton>("cmdTBURL")->isEnabled());
        m_w.form->setPageTimeout(30000);
    } else {
        QVERIFY(::kill(pid_t(helper), signal) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_w.browser->helperId(), 0, 10000);
    }
    QVERIFY(m_w.form->isVisible());

    lookUpAndCheck(QStringLiteral("老字号茶庄"));
    QVERIFY(m_w.browser->helperId() != helper);
    // The helper that failed is gone, whatever it was doing.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(helper), 0) != 0, 15000);
}

// Once the window has asked nothing of it for the idle limit, the helper
// ends, and with it every process of the engine; the next lookup starts it
// again.
void TstE2eHelper::endsWhenIdle()
{
    m_w.browser->setIdleLimit(500);
    lookUpAndCheck(QStringLiteral("江南布艺"));
    // The helper, its zygotes and its page process at least.
    const QList<pid_t> engine = engineProcesses();
    QVERIFY2(engine.size() >= 3, qPrintable(QString::number(engine.size())));
    QTRY_COMPARE_WITH_TIMEOUT(m_w.browser->helperId(), 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ProgramTest::stillRunning(engine), QList<pid_t>(), 15000);
    lookUpAndCheck(QStringLiteral("hangzhou-silk"));
    // Typing a name wakes it up as well.
    QTRY_COMPARE_WITH_TIMEOUT(m_w.browser->helperId(), 0, 10000);
    m_w.browser->setIdleLimit(60000);
    QTest::keyClick(m_w.get<QLineEdit>("txtTB"), Qt::Key_A);
    QVERIFY(m_w.browser->helperId() != 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_w.browser->isReady(), 30000);
}

int main(int argc, char *argv[])
{
    // An aborted helper leaves no core file behind.
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    return E2e::runInPrivateHome<TstE2eHelper>(argc, argv);
}

#include "tst_e2e_helper.moc"
