// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "session.h"
#include "expected.h"
#include "windowfacts.h"

#include <QMultiHash>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace ProgramTest {

QByteArray takeOption(int *argc, char **argv, const char *name, const QByteArray &otherwise)
{
    for (int i = 1; i + 1 < *argc; ++i) {
        if (qstrcmp(argv[i], name) != 0)
            continue;
        const QByteArray value = argv[i + 1];
        std::copy(argv + i + 2, argv + *argc + 1, argv + i); // argv[argc] is null
        *argc -= 2;
        return value;
    }
    return otherwise;
}

QList<pid_t> processesWith(const QByteArray &marker)
{
    QList<pid_t> found;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const pid_t pid = name.toInt(&ok);
        if (!ok || pid == getpid())
            continue;
        QFile environ(proc.filePath(name + QStringLiteral("/environ")));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(marker))
            found << pid;
    }
    return found;
}

namespace {

// The parent and the state of a process, from its /proc/PID/stat; false when
// it is gone.
bool parentAndState(pid_t pid, pid_t *parent, char *state)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (rest.size() < 2)
        return false;
    *state = rest[0].isEmpty() ? '?' : rest[0][0];
    *parent = pid_t(rest[1].toInt());
    return true;
}

} // namespace

QList<pid_t> descendantsOf(pid_t pid)
{
    QMultiHash<pid_t, pid_t> children;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t child = name.toInt(&ok);
        pid_t parent = 0;
        char state = 0;
        if (ok && parentAndState(child, &parent, &state))
            children.insert(parent, child);
    }
    QList<pid_t> found;
    QList<pid_t> next = {pid};
    while (!next.isEmpty()) {
        const QList<pid_t> mine = children.values(next.takeFirst());
        found << mine;
        next << mine;
    }
    return found;
}

QList<pid_t> stillRunning(const QList<pid_t> &pids)
{
    QList<pid_t> running;
    for (pid_t pid : pids) {
        pid_t parent = 0;
        char state = 0;
        if (parentAndState(pid, &parent, &state) && state != 'Z')
            running << pid;
    }
    return running;
}

pid_t engineHelperOf(pid_t program)
{
    for (pid_t pid : stillRunning(descendantsOf(program))) {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // The helper that shows the sign-in window is started with --window.
        if (QFileInfo(exe).fileName() == u"lumora-engine" && arguments.open(QIODevice::ReadOnly) &&
            !arguments.readAll().split('\0').contains("--window"))
            return pid;
    }
    return 0;
}

static QString commandLine(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QString::number(pid);
    return QString::number(pid) + u' ' + QString::fromLocal8Bit(f.readAll().replace('\0', ' '));
}

bool runTool(const QString &program, const QStringList &args, const QString &display,
             QString *output)
{
    QProcess p;
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool Helper::start(const QString &program, const QStringList &args)
{
    // A test that is killed takes its helpers with it: they hold the
    // machine's shared lock through the descriptor they inherit.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, args);
    if (!m_process.waitForStarted(5000))
        return false;
    if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, 15000))
        return false;
    m_line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_line.isEmpty();
}

void Helper::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString startScreen(Helper *xvfb)
{
    const bool started =
        xvfb->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1024x768x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     // no reset when a client leaves: it refuses the next one meanwhile
                     QStringLiteral("-noreset")});
    return started ? u':' + xvfb->line() : QString();
}

bool lookupEnded(const QJsonObject &state)
{
    return state.value(QStringLiteral("search")).toBool() &&
           state.value(QStringLiteral("name")).toBool() &&
           state.value(QStringLiteral("status")).toString() == Expected::kReady &&
           (state.value(QStringLiteral("details")).toBool() ||
            !state.value(QStringLiteral("box")).isNull());
}

bool atWall(const QJsonObject &state)
{
    return state.value(QStringLiteral("box")).toString() == Expected::kWall;
}

void compareFacts(const QJsonObject &state, const ShopFacts &expected)
{
    const QJsonObject facts = state[QStringLiteral("facts")].toObject();
    for (const WindowFacts::Field &t : WindowFacts::kFields)
        QCOMPARE(facts[QLatin1String(t.control)].toString(), expected.*t.fact);
    for (const WindowFacts::Box &f : WindowFacts::kBoxes)
        QVERIFY2(facts[QLatin1String(f.control)].toBool() == expected.*f.fact,
                 qPrintable(Expected::label(f.control)));
}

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

void Session::start(const QString &program, QProcessEnvironment env, const QStringList &args)
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LUMORA_DRIVER));
    m_process.setProcessEnvironment(env);
    m_process.start(program, args);
}

std::unique_ptr<Session> startOffscreen(QProcessEnvironment env, const QString &marker,
                                        const QString &program)
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto session = std::make_unique<Session>(marker);
    session->start(program, env);
    return session;
}

std::unique_ptr<Session> startOnScreen(QProcessEnvironment env, const QString &marker,
                                       const QString &display)
{
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    auto session = std::make_unique<Session>(marker);
    session->start(QStringLiteral(LUMORA_BINARY), env);
    return session;
}

bool Session::waitReady()
{
    return QTest::qWaitFor([this] { return !m_window.isEmpty() || !running(); }, kStepMs) &&
           !m_window.isEmpty();
}

bool Session::waitFor(const std::function<bool(const QJsonObject &)> &test, int ms)
{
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
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

} // namespace

Session::Lookup Session::lookUp(const QString &name, const AtWall &wall, int ms,
                                const std::function<bool()> &stopEarly)
{
    const qsizetype from = m_reports.size();
    send(QStringLiteral("settext txtTB ") + quoted(name));
    click(QStringLiteral("txtTB"));
    key(QStringLiteral("Return"));
    return awaitLookup(from, wall, ms, stopEarly);
}

Session::Lookup Session::lookUpPasted(const QString &text, const AtWall &wall)
{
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
    const QByteArray pong = "pong " + QByteArray::number(from);
    // 鉴定 is disabled while the lookup runs, which the driver reports at
    // once; the window then answers a ping while the pages load.
    const auto seen = [&] {
        for (qsizetype i = from; i < m_reports.size(); ++i) {
            const QByteArray &r = m_reports[i];
            if (!out.started && r.startsWith("state ") &&
                !QJsonDocument::fromJson(r.mid(6))[QStringLiteral("search")].toBool()) {
                out.started = true;
                send(QStringLiteral("ping %1").arg(from));
            }
            out.answered = out.answered || r == pong;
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
    const auto refused = [&] { return !seen() && !m_state.value(QStringLiteral("box")).isNull(); };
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
    [[maybe_unused]] const bool answered =
        QTest::qWaitFor([&] { return !seen() || out.answered || !running(); }, kStepMs);
    out.state = m_state;
    out.box = m_state.value(QStringLiteral("box")).toString();
    if ((out.ended || refused()) && !out.box.isEmpty())
        out.ended = closeBox() && out.ended;
    return out;
}

QString PersonAtScreen::xdotool(const QStringList &args) const
{
    QString output;
    runTool(QStringLiteral("xdotool"), args, m_display, &output);
    return output.trimmed();
}

QString PersonAtScreen::signInWindow(int ms) const
{
    QString found;
    [[maybe_unused]] const bool shown = QTest::qWaitFor(
        [&] {
            found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"),
                             QStringLiteral(". - ") + Expected::text("signInWindow", "title")})
                        .section(u'\n', 0, 0);
            return !found.isEmpty();
        },
        ms);
    return found;
}

// The window takes the keyboard by itself, and its page puts the caret in
// the account field.
void PersonAtScreen::signIn(const QString &window) const
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             Expected::text("signIn", "account")});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             Expected::text("signIn", "password")});
    dragSlider(window);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// The sample marketplace's slider stands at the bottom left of the page,
// 20 pixels from either edge, 300 wide and 34 high, its knob 40 wide at its
// left end; the page fills the window's bottom.
void PersonAtScreen::dragSlider(const QString &window) const
{
    static const QRegularExpression height(QStringLiteral("HEIGHT=(\\d+)"));
    const QString shape =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    const QString y = QString::number(height.match(shape).captured(1).toInt() - 20 - 17);
    const auto to = [&](int x) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                           QString::number(x), y};
    };
    xdotool(to(40) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + to(200) +
            to(360) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
}

void PersonAtScreen::click(const QString &window) const
{
    static const QRegularExpression size(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)"));
    const auto shape = size.match(
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
             QString::number(shape.captured(1).toInt() / 2),
             QString::number(shape.captured(2).toInt() / 2), QStringLiteral("click"),
             QStringLiteral("1")});
}

QStringList PersonAtScreen::windows() const
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QStringLiteral(".")})
        .split(u'\n', Qt::SkipEmptyParts);
}

// As a browser closes a tab.
void PersonAtScreen::closeSignIn(const QString &window) const
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
}

QStringList Session::stop()
{
    QStringList killed;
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

QString Session::lastLines(int count) const
{
    // Of the driver's reports of the window, only the last: what it showed.
    QStringList lines;
    bool stateSeen = false;
    for (qsizetype i = m_log.size() - 1; i >= 0 && lines.size() < count; --i) {
        const bool state = m_log[i].startsWith(QLatin1String("lumora-driver: state "));
        if (!(state && stateSeen))
            lines.prepend(m_log[i].left(600));
        stateSeen = stateSeen || state;
    }
    return QStringLiteral("the program's last lines:\n  ") + lines.join(QStringLiteral("\n  "));
}

void Session::readReports()
{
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
