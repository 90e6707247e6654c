// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "session.h"

#include "expected.h"
#include "windowfacts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace ProgramTest {

// True only when all four hold: 鉴定 and the name box enabled, the status equal to Expected::kReady,
// and either details shown or a box whose value is a string. A box reported as JSON null fails
// isString, so an open question is told apart from no box.
bool lookupEnded(const QJsonObject &state)
{
    return state.value(QStringLiteral("search")).toBool() &&
           state.value(QStringLiteral("name")).toBool() &&
           state.value(QStringLiteral("status")).toString() == Expected::kReady &&
           (state.value(QStringLiteral("details")).toBool() ||
            state.value(QStringLiteral("box")).isString());
}

// Compares the box text with Expected::kWall; any other box, or none, gives false.
bool atWall(const QJsonObject &state)
{
    return state.value(QStringLiteral("box")).toString() == Expected::kWall;
}

// QCOMPARE and QVERIFY2 return from this helper at the first mismatch and mark the current test
// failed, so callers must check for that themselves. Each field and indicator is read from
// expected through the table's pointer-to-member.
void compareFacts(const QJsonObject &state, const ShopFacts &expected)
{
    const QJsonObject facts = state[QStringLiteral("facts")].toObject();
    for (const WindowFacts::Field &t : WindowFacts::kFields)
        QCOMPARE(facts[QLatin1String(t.control)].toString(), expected.*t.fact);
    for (const WindowFacts::Box &f : WindowFacts::kBoxes)
        QVERIFY2(facts[QLatin1String(f.control)].toBool() == expected.*f.fact,
                 qPrintable(Expected::label(f.control)));
}

// The driver writes its reports to standard error, so every chunk read there is split into lines
// by readReports(). The modifier runs in the child before exec: setsid() makes the child's pid its
// process group id, which stop() relies on when it signals -pid.
Session::Session(const QString &marker) : m_marker(marker)
{
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { readReports(); });
    // In a session of its own, so that everything it starts can be found
    // and ended with it; and ended when the test is.
    m_process.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

// insert() replaces any LD_PRELOAD that env already held; env is taken by value, so the caller's
// copy is untouched.
void Session::start(const QString &program, QProcessEnvironment env, const QStringList &args)
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LUMORA_DRIVER));
    m_process.setProcessEnvironment(env);
    m_process.start(program, args);
}

std::unique_ptr<Session> startProgram(QProcessEnvironment env, const QString &marker,
                                      const QString &display, const QString &program,
                                      const QStringList &args)
{
    // Without a display the program is drawn offscreen; with one, an inherited QT_QPA_PLATFORM is
    // removed so it cannot override the X screen.
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    auto session = std::make_unique<Session>(marker);
    session->start(program, env, args);
    return session;
}

bool Session::waitReady()
{
    // The driver reports the window's first state right after "ready", but
    // the two lines may come in reads of their own: ready is both.
    const auto ready = [this] { return !m_window.isEmpty() && !m_state.isEmpty(); };
    // The wait also ends when the process exits; the final ready() check then turns an early exit
    // or a timeout into false.
    return QTest::qWaitFor([&] { return ready() || !running(); }, kStepMs) && ready();
}

bool Session::waitFor(const std::function<bool(const QJsonObject &)> &test, int ms)
{
    // Same pattern as waitReady(): an exit ends the wait early, and only the last test of m_state
    // decides the result.
    return QTest::qWaitFor([&] { return test(m_state) || !running(); }, ms) && test(m_state);
}

void Session::click(const QString &control)
{
    send(QStringLiteral("click ") + control);
}

void Session::type(const QString &text)
{
    send(QStringLiteral("type ") + text);
}

void Session::key(const QString &name)
{
    send(QStringLiteral("key ") + name);
}

bool Session::closeBox()
{
    // The driver's keys go to the open box.
    key(QStringLiteral("Return"));
    return waitFor([](const QJsonObject &s) { return s.value(QStringLiteral("box")).isNull(); });
}

void Session::enterName(const QString &name)
{
    // Ctrl+A and BackSpace empty whatever was there; with an empty name, only Enter is sent.
    click(QStringLiteral("txtTB"));
    key(QStringLiteral("ctrl+a"));
    key(QStringLiteral("BackSpace"));
    if (!name.isEmpty())
        type(name);
    key(QStringLiteral("Return"));
}

namespace {

QString quoted(const QString &text)
{
    // The text is wrapped in a one-element JSON array and the brackets are cut off, leaving a
    // quoted JSON string: a"b becomes ["a\"b"] and then "a\"b". Newlines are escaped too, so the
    // command stays on one line.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

} // namespace

Session::Lookup Session::lookUp(const QString &name, const AtWall &wall, int ms,
                                const std::function<bool()> &stopEarly)
{
    // Counting the reports before the command ensures that only reports caused by this lookup are
    // scanned.
    const qsizetype from = m_reports.size();
    send(QStringLiteral("settext txtTB ") + quoted(name));
    click(QStringLiteral("txtTB"));
    key(QStringLiteral("Return"));
    return awaitLookup(from, wall, ms, stopEarly);
}

Session::Lookup Session::lookUpPasted(const QString &text, const AtWall &wall)
{
    // The same steps as a person pasting; each step waits kStepMs and there is no early stop.
    const qsizetype from = m_reports.size();
    send(QStringLiteral("clipboard ") + quoted(text));
    click(QStringLiteral("txtTB"));
    key(QStringLiteral("ctrl+a"));
    key(QStringLiteral("BackSpace"));
    key(QStringLiteral("ctrl+v"));
    key(QStringLiteral("Return"));
    return awaitLookup(from, wall, kStepMs, {});
}

Session::Lookup Session::awaitLookup(qsizetype from, const AtWall &wall, int ms,
                                     const std::function<bool()> &stopEarly)
{
    Lookup out;
    // 鉴定 is disabled while the lookup runs, which the driver reports at
    // once; the window then answers a ping while the pages load.
    const auto seen = [&] {
        // Started means a state report with 鉴定 disabled. Once found, the loop no longer runs, so
        // the ping is sent exactly once and carries from, which makes its pong unique to this
        // lookup.
        for (qsizetype i = from; i < m_reports.size() && !out.started; ++i) {
            if (m_reports[i].startsWith("state ") &&
                !QJsonDocument::fromJson(m_reports[i].mid(6))[QStringLiteral("search")].toBool()) {
                out.started = true;
                send(QStringLiteral("ping %1").arg(from));
            }
        }
        return out.started;
    };
    // After a wall not passed the lookup ends as it began: the inputs back,
    // "准备就绪", and nothing more to say.
    const auto ended = [&](const QJsonObject &s) {
        return lookupEnded(s) || (out.walls > 0 && s.value(QStringLiteral("search")).toBool() &&
                                  s.value(QStringLiteral("name")).toBool() &&
                                  s.value(QStringLiteral("box")).isNull() &&
                                  s.value(QStringLiteral("status")).toString() == Expected::kReady);
    };
    const auto stop = [&] { return !running() || (stopEarly && stopEarly()); };
    // A box before the lookup starts says why it did not (no name, an
    // address that is not the marketplace's).
    const auto refused = [&] { return !seen() && m_state.value(QStringLiteral("box")).isString(); };
    // Each wall is counted and answered, by the callback or by Escape (取消). The loop ends when the
    // wait times out, the program stops, the window is not at a wall, or the question stays open
    // after answering.
    while (
        QTest::qWaitFor(
            [&] { return (seen() && (ended(m_state) || atWall(m_state))) || refused() || stop(); },
            ms) &&
        !stop() && atWall(m_state)) {
        ++out.walls;
        if (wall)
            wall(*this);
        else
            key(QStringLiteral("Escape"));
        if (!waitFor([](const QJsonObject &s) { return !atWall(s); }))
            break;
    }
    out.ended = seen() && ended(m_state);
    // The answer to the ping may come once the lookup has ended.
    out.answered = seen() && !awaitReport(from, "pong " + QByteArray::number(from)).isNull();
    out.state = m_state;
    out.box = m_state.value(QStringLiteral("box")).toString();
    // The ending box is closed for both an ended and a refused lookup; if it stays open, ended
    // becomes false. A refused lookup stays not ended either way.
    if ((out.ended || refused()) && !out.box.isEmpty())
        out.ended = closeBox() && out.ended;
    return out;
}

QStringList Session::stop()
{
    QStringList killed;
    // The negative pid signals the whole process group made by setsid(). Marker-carrying processes
    // that left it are given ten seconds to go and are then killed, each reported by its command
    // line.
    if (running()) {
        killed << QStringLiteral("the program itself");
        ::kill(-pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }
    const QByteArray marker = m_marker.toLocal8Bit();
    [[maybe_unused]] const bool gone =
        QTest::qWaitFor([&] { return processesWith(marker).isEmpty(); }, 10000);
    for (pid_t pid : processesWith(marker)) {
        killed << commandLine(pid);
        ::kill(pid, SIGKILL);
    }
    return killed;
}

QByteArray Session::awaitReport(qsizetype from, const QByteArray &prefix, int ms)
{
    QByteArray found;
    [[maybe_unused]] const bool came = QTest::qWaitFor(
        [&] {
            // Each poll rescans from `from`, and the earliest matching report wins. If the program
            // exits or time runs out, the result stays null.
            for (qsizetype i = from; i < m_reports.size() && found.isNull(); ++i) {
                if (m_reports[i].startsWith(prefix))
                    found = m_reports[i].mid(prefix.size());
            }
            return !found.isNull() || !running();
        },
        ms);
    return found;
}

QString Session::lastLines(int count) const
{
    // Of the driver's reports of the window, only the last: what it showed.
    QStringList lines;
    bool stateSeen = false;
    // Walking backwards keeps only the newest state line and skips older ones. For example, a log
    // of a, state1, b, state2 yields a, b, state2. Every line is cut to 600 characters.
    for (qsizetype i = m_log.size() - 1; i >= 0 && lines.size() < count; --i) {
        const bool state = m_log[i].startsWith(QLatin1String("lumora-driver: state "));
        if (!(state && stateSeen))
            lines.prepend(m_log[i].left(600));
        stateSeen = stateSeen || state;
    }
    if (!running())
        lines << QStringLiteral("(it has ended: %1, exit code %2)")
                     .arg(m_process.exitStatus() == QProcess::CrashExit ? u"crashed" : u"exited")
                     .arg(m_process.exitCode());
    return QStringLiteral("the program's last lines:\n  ") + lines.join(QStringLiteral("\n  "));
}

void Session::readReports()
{
    // A partial line stays in m_stderr until its newline arrives. Every line is logged, but only
    // prefixed ones become reports. A state report replaces m_state whole, and JSON that fails to
    // parse leaves it empty.
    m_stderr += m_process.readAllStandardError();
    int end;
    while ((end = m_stderr.indexOf('\n')) >= 0) {
        const QByteArray line = m_stderr.left(end);
        m_stderr.remove(0, end + 1);
        m_log << QString::fromUtf8(line);
        static const QByteArray prefix = "lumora-driver: ";
        if (!line.startsWith(prefix))
            continue;
        const QByteArray report = line.mid(prefix.size());
        m_reports << report;
        if (report.startsWith("ready "))
            m_window = QString::fromLatin1(report.mid(6));
        else if (report.startsWith("state "))
            m_state = QJsonDocument::fromJson(report.mid(6)).object();
    }
}

} // namespace ProgramTest
