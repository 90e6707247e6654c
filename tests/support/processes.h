// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The processes a test of the real program deals with besides the program:
// those the program started, as /proc shows them; tools run to their end;
// and helpers such as a private X screen.
#pragma once

#include <QProcess>

#include <sys/types.h>

namespace ProgramTest {

// The value of option NAME VALUE on a test's command line, taken out of it so
// that Qt Test does not see it; otherwise when it is not there.
QByteArray takeOption(int *argc, char **argv, const char *name, const QByteArray &otherwise = {});

// Every process whose environment holds marker: what the program started,
// however it detached itself.
QList<pid_t> processesWith(const QByteArray &marker);

// Every process below pid: its children, theirs, and so on.
QList<pid_t> descendantsOf(pid_t pid);
// Those of pids that still run (a zombie has ended).
QList<pid_t> stillRunning(const QList<pid_t> &pids);
// The browser engine's helper (lumora-engine) that reads the pages of
// program; 0 when none runs.
pid_t engineHelperOf(pid_t program);

// The process's number and command line, for a message.
QString commandLine(pid_t pid);
// The memory the process holds (VmRSS), in KiB; 0 when it is gone.
qint64 residentKiB(pid_t pid);

// Runs a helper tool to its end, or gives up on it after a while; output,
// if given, gets what it printed.
bool runTool(const QString &program, const QStringList &args, const QString &display = QString(),
             QString *output = nullptr);

// A process the test starts and reads one line from, such as Xvfb printing its
// display number or dbus-daemon its address.
class Helper {
public:
    bool start(const QString &program, const QStringList &args);
    QString line() const { return m_line; }
    void stop();
    ~Helper() { stop(); }

private:
    QProcess m_process;
    QString m_line;
};

// A private X screen; its display (":N"), or empty when no Xvfb could start.
QString startScreen(Helper *xvfb);

} // namespace ProgramTest
