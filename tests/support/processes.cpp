// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "processes.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiHash>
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

QString commandLine(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QString::number(pid);
    return QString::number(pid) + u' ' + QString::fromLocal8Bit(f.readAll().replace('\0', ' '));
}

qint64 residentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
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

} // namespace ProgramTest
