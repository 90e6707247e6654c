// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The program as a process: one instance at a time, what it is given on its
// command line, and a prompt end even in the middle of a lookup; and the
// window with the engine's helper at its first paint.
#include "app/errorbox.h"
#include "app/form1.h"
#include "folders.h"
#include "lookup/helperbrowser.h"
#include "marketplace/marketplace.h"
#include "samplefacts.h"
#include "scenariomarketplace.h"
#include "session.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

class TstProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStartEndsAtOnce();
    void looksUpWhatItIsGiven();
    void markOfAKilledInstanceIsTakenOver();
    void exitDuringALookupEndsAtOnce();
    void enterAtTheFirstPaint();
    void startsWithoutItsHelper();
    void endsInOrderOnSignal_data();
    void endsInOrderOnSignal();
    void engineEndsWithTheWindow_data();
    void engineEndsWithTheWindow();

private:
    // The program with the test driver loaded into it, which reports when the
    // window is up.
    std::unique_ptr<ProgramTest::Session>
    startDriven(const QString &program = QStringLiteral(LUMORA_BINARY), quint16 proxyPort = 0,
                const QStringList &args = {}) const
    {
        return ProgramTest::startProgram(m_folders.programEnvironment(proxyPort),
                                         m_folders.runMark(), QString(), program, args);
    }
    // The process that holds the single-instance mark, by the number the
    // mark names; 0 while nobody holds it.
    qint64 markHolder() const
    {
        QFile file(m_folders.lockFile());
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
    }
    ProgramTest::Folders m_folders;
};

void TstProgram::initTestCase()
{
    QVERIFY(m_folders.make(QStringLiteral("tst_program")));
}

// A second start ends before it shows anything, with a name given too: the
// window that runs is the one.
void TstProgram::secondStartEndsAtOnce()
{
    const auto first = startDriven();
    QVERIFY(first->waitReady());
    QTRY_COMPARE_WITH_TIMEOUT(markHolder(), first->process().processId(), ProgramTest::kStepMs);

    const auto second =
        startDriven(QStringLiteral(LUMORA_BINARY), 0, {QStringLiteral("sunny_bags")});
    QVERIFY(QTest::qWaitFor([&] { return !second->running(); }, ProgramTest::kStepMs));
    QCOMPARE(second->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->process().exitCode(), 0);
    // It ended before it had a window: the driver never saw one.
    QCOMPARE(second->reports(), QList<QByteArray>());
    QCOMPARE(second->process().readAllStandardOutput(), QByteArray());

    QVERIFY(first->running());
    QCOMPARE(markHolder(), first->process().processId());
}

// lumora NAME-OR-LINK: the window opens on it, as a browser opens the address
// it is given, and looks it up at once.
void TstProgram::looksUpWhatItIsGiven()
{
    Marketplace market;
    QVERIFY(market.listen());
    const SampleShop shop = Marketplace::sampleShop(QStringLiteral("sunny_bags"));
    const QString item = SampleShop::itemUrl(shop.itemIds().first());
    const auto s = startDriven(QStringLiteral(LUMORA_BINARY), market.port(), {item});
    QVERIFY(s->waitReady());
    QVERIFY2(s->waitFor([](const QJsonObject &state) { return ProgramTest::lookupEnded(state); }),
             qPrintable(s->lastLines()));
    QCOMPARE(s->state()[QStringLiteral("typed")].toString(), item);
    ProgramTest::compareFacts(s->state(), factsOf(shop.expect));
    QCOMPARE(s->state()[QStringLiteral("box")], QJsonValue());
}

void TstProgram::markOfAKilledInstanceIsTakenOver()
{
    const auto first = startDriven();
    QVERIFY(first->waitReady());
    ::kill(pid_t(first->process().processId()), SIGKILL);
    QVERIFY(QTest::qWaitFor([&] { return !first->running(); }, ProgramTest::kStepMs));

    // The mark is left behind, naming a process that is gone: the next start
    // takes it over and runs.
    const auto next = startDriven();
    QVERIFY(next->waitReady());
    QCOMPARE(markHolder(), next->process().processId());
}

// "退出" while the shop's front page is still coming, and never will come whole
// (a shop of the "hang" kind): the program ends at once, and normally, before
// the lookup has given up on the page.
void TstProgram::exitDuringALookupEndsAtOnce()
{
    Marketplace market;
    const SampleShop shop = Marketplace::sampleShop(QStringLiteral("slow_mirror"));
    bool frontAsked = false;
    noteFrontPageAsked(&market, shop.nick, &frontAsked);
    QVERIFY(market.listen());
    const auto s = startDriven(QStringLiteral(LUMORA_BINARY), market.port());
    QVERIFY(s->waitReady());
    s->enterName(shop.nick);
    QTRY_VERIFY_WITH_TIMEOUT(frontAsked, ProgramTest::kStepMs);
    QVERIFY(s->state()[QStringLiteral("search")] == false);
    s->click(QStringLiteral("Command1"));
    QVERIFY2(QTest::qWaitFor([&] { return !s->running(); }, ProgramTest::kStepMs),
             qPrintable(s->lastLines()));
    QCOMPARE(s->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(s->process().exitCode(), 0);
    // The window showed the lookup under way to its end: no page limit
    // passed, and no box came, before the program ended.
    QCOMPARE(s->state()[QStringLiteral("search")], QJsonValue(false));
    QCOMPARE(s->state()[QStringLiteral("box")], QJsonValue());
}

// The name typed before the window is shown, and Enter handled in the same
// turn of the event loop as the window's first paint, ahead of the engine's
// helper, which the window starts right after that paint: the lookup starts
// the helper itself, and reads its shop.
class EnterAtFirstPaint : public QObject {
public:
    EnterAtFirstPaint(QWidget *nameBox, HelperBrowser *browser)
        : m_nameBox(nameBox), m_browser(browser)
    {
    }
    bool startedAtEnter = true;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_nameBox && event->type() == QEvent::Paint && !m_posted) {
            m_posted = true;
            // Filters installed last see the paint first: this Enter is
            // queued ahead of whatever the window queues on its first paint.
            QCoreApplication::postEvent(
                m_nameBox, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        }
        if (watched == m_nameBox && event->type() == QEvent::KeyPress)
            startedAtEnter = m_browser->helperId() != 0;
        return false;
    }

private:
    QWidget *m_nameBox;
    HelperBrowser *m_browser;
    bool m_posted = false;
};

void TstProgram::enterAtTheFirstPaint()
{
    Marketplace market;
    QVERIFY(market.listen());
    // The engine's helper reads its proxy when it starts, after this.
    qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(market.port()));
    QStringList boxes;
    ErrorBox::SetHandler([&](QWidget *, const QString &text) { boxes << text; });
    // The engine's helper as the build put it.
    HelperBrowser browser({QStringLiteral(LUMORA_ENGINE_BUILD_DIR)});
    Form1 form(&browser);
    connect(&form, &Form1::firstPainted, &browser, &HelperBrowser::warmUp);
    auto *name = form.findChild<QLineEdit *>(QStringLiteral("txtTB"));
    name->setText(QStringLiteral("sunny_bags"));
    EnterAtFirstPaint enter(name, &browser);
    form.installEventFilter(&enter);
    name->installEventFilter(&enter);
    QSignalSpy ended(&form.lookup(), &ShopLookup::ended);
    form.show();
    QVERIFY(ended.wait(ProgramTest::kStepMs));
    ErrorBox::SetHandler({});
    qunsetenv("http_proxy");
    QVERIFY(!enter.startedAtEnter);
    QCOMPARE(ended.first().first().value<ShopLookup::Ending>(), ShopLookup::Ending::Read);
    QCOMPARE(boxes, QStringList());
    const SampleShop shop = Marketplace::sampleShop(QStringLiteral("sunny_bags"));
    QCOMPARE(form.readFacts(), factsOf(shop.expect));
}

// Without its engine's helper beside it or in a library folder next to it,
// the program still opens its window and says nothing on the terminal.
void TstProgram::startsWithoutItsHelper()
{
    QTemporaryDir prefix;
    QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    const QString copy = prefix.filePath(QStringLiteral("bin/lumora"));
    QVERIFY(QFile::copy(QStringLiteral(LUMORA_BINARY), copy));
    const auto s = startDriven(copy);
    QVERIFY(s->waitReady());
    s->process().terminate();
    QVERIFY(s->process().waitForFinished(30000));
    for (const QString &line : s->log())
        QVERIFY2(line.trimmed().isEmpty() || line.startsWith(QLatin1String("lumora-driver: ")),
                 qPrintable(line));
    QCOMPARE(s->process().readAllStandardOutput(), QByteArray());
}

void TstProgram::endsInOrderOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM, as at log-out") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT, Ctrl+C in a terminal") << int(SIGINT);
}

// Asked to end by the session, the program ends as after "退出": normally,
// with its single-instance mark gone.
void TstProgram::endsInOrderOnSignal()
{
    QFETCH(int, signal);
    const auto s = startDriven(QStringLiteral(LUMORA_BINARY));
    QVERIFY(s->waitReady()); // the engine loads right after the first paint
    QVERIFY(QFile::exists(m_folders.lockFile()));
    ::kill(pid_t(s->process().processId()), signal);
    QVERIFY(s->process().waitForFinished(30000));
    QCOMPARE(s->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(s->process().exitCode(), 0);
    QVERIFY(!QFile::exists(m_folders.lockFile()));
}

void TstProgram::engineEndsWithTheWindow_data()
{
    QTest::addColumn<QString>("ending"); // "退出", or the signal sent to the window alone
    QTest::addColumn<int>("signal");
    QTest::newRow("退出") << QStringLiteral("退出") << 0;
    QTest::newRow("SIGTERM") << QString() << int(SIGTERM);
    QTest::newRow("SIGKILL of the window alone") << QString() << int(SIGKILL);
}

// Whatever way the window ends, nothing of the browser engine outlives it:
// neither its helper nor the page processes the helper started.
void TstProgram::engineEndsWithTheWindow()
{
    QFETCH(QString, ending);
    QFETCH(int, signal);
    const auto s = startDriven(QStringLiteral(LUMORA_BINARY));
    QVERIFY(s->waitReady());
    // A lookup, so that the engine has page processes too.
    s->enterName(QStringLiteral("not-a-sample-shop"));
    QVERIFY(s->waitFor(ProgramTest::lookupEnded));
    QVERIFY(!s->state()[QStringLiteral("box")].isNull());
    // The helper, its zygotes and its page process at least.
    const QList<pid_t> engine = ProgramTest::descendantsOf(pid_t(s->process().processId()));
    QVERIFY2(engine.size() >= 3, qPrintable(QString::number(engine.size())));
    if (ending.isEmpty()) {
        ::kill(pid_t(s->process().processId()), signal);
    } else {
        QVERIFY(s->closeBox());
        s->click(QStringLiteral("Command1"));
    }
    QVERIFY(s->process().waitForFinished(30000));
    QTRY_COMPARE_WITH_TIMEOUT(ProgramTest::stillRunning(engine), QList<pid_t>(), 15000);
}

QTEST_MAIN(TstProgram)

#include "tst_program.moc"
