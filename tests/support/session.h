// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// A run of the real program with the driver (driver/lumora-driver.cpp) loaded
// into it, the private X screen it may run on, and the helper processes a test
// starts beside it.
#pragma once

#include "evaluation/shopfacts.h"

#include <QJsonObject>
#include <QProcess>

#include <functional>
#include <memory>
#include <sys/types.h>

namespace ProgramTest {

// How long one step of a scenario may take before the test gives up on it.
constexpr int kStepMs = 60000;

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

// A person at an X screen with the program's sign-in window, acting on it
// with the X server's own input: finds it, signs in with the sample
// account, drags the slider to the end, closes it.
class PersonAtScreen {
public:
    explicit PersonAtScreen(const QString &display) : m_display(display) {}
    // The sign-in window, once it is shown and its page has loaded (its
    // title then comes first); empty when it is not within ms.
    QString signInWindow(int ms = kStepMs) const;
    void signIn(const QString &window) const;
    void dragSlider(const QString &window) const;
    void closeSignIn(const QString &window) const;
    // A click in the middle of window.
    void click(const QString &window) const;
    // The visible windows of the screen that have a name, by their ids.
    QStringList windows() const;

private:
    QString xdotool(const QStringList &args) const;
    QString m_display;
};

// Whether the window, as the driver reports it, has ended its lookup: 鉴定 and
// the name box enabled, "准备就绪", and either the details to see or a message
// box open.
bool lookupEnded(const QJsonObject &state);
// Whether the window asks whether to pass a wall of the marketplace.
bool atWall(const QJsonObject &state);

// Checks that the window, as the driver reports it, shows these facts in the
// four fields and five indicators, each found by its own name.
void compareFacts(const QJsonObject &state, const ShopFacts &expected);

// One run of the program: its process, what its driver reports, and the input
// sent to it through the driver's commands, on every platform. Every process
// the run starts carries marker in its environment.
class Session {
public:
    explicit Session(const QString &marker);
    ~Session() { stop(); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QProcess &process() { return m_process; }
    // Starts program in env with the driver loaded into it.
    void start(const QString &program, QProcessEnvironment env, const QStringList &args = {});

    bool waitReady();
    // Waits until the window's state satisfies test; false when it never did.
    bool waitFor(const std::function<bool(const QJsonObject &)> &test, int ms = kStepMs);
    QJsonObject state() const { return m_state; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // A left click in the middle of the window's control of that object name.
    void click(const QString &control);
    void type(const QString &text);
    void key(const QString &name);
    // Enter in the open message box, and its end awaited; false when it stayed.
    bool closeBox();
    // The name box emptied, name typed into it, and Enter.
    void enterName(const QString &name);

    // How one lookup went: whether it started and ended, whether the window
    // answered while it ran, the window's state at the end, the text of the
    // message box it ended with (answered), or empty, and how many times a
    // wall of the marketplace was offered.
    struct Lookup {
        bool started = false;
        bool ended = false;
        bool answered = false;
        QJsonObject state;
        QString box;
        int walls = 0;
    };
    // What a test does when the marketplace puts up a wall and the window
    // asks whether to pass it. Called with the question open; it answers,
    // and passes the wall or not as it likes. None: 取消.
    using AtWall = std::function<void(Session &)>;
    // name set whole in the name box (keys cannot type all of it), Enter,
    // and that lookup awaited to its end, each step for at most ms and
    // stopEarly aside: the end lookupEnded() says, or, after a wall that was
    // not passed, the inputs back without a box.
    Lookup lookUp(const QString &name, const AtWall &atWall = {}, int ms = kStepMs,
                  const std::function<bool()> &stopEarly = {});
    // As a person pastes: text put on the clipboard, the name box clicked,
    // emptied with Ctrl+A and BackSpace, Ctrl+V and Enter; that lookup
    // awaited as lookUp() awaits it.
    Lookup lookUpPasted(const QString &text, const AtWall &atWall = {});

    // The end of the run: the program and everything it started are gone.
    // Returns what had to be killed.
    QStringList stop();

    QStringList log() const { return m_log; }
    // Every report of the driver so far, without its prefix, oldest first.
    const QList<QByteArray> &reports() const { return m_reports; }
    // A command line for the driver.
    void send(const QString &line) { m_process.write(line.toUtf8() + '\n'); }
    // The last lines the program wrote, for a failure message.
    QString lastLines(int count = 16) const;

private:
    // The lookup started since report from, awaited to its end (lookUp).
    Lookup awaitLookup(qsizetype from, const AtWall &atWall, int ms,
                       const std::function<bool()> &stopEarly);
    void readReports();
    QString m_marker;
    QProcess m_process;
    QByteArray m_stderr;
    QString m_window;
    QJsonObject m_state;
    QStringList m_log;
    QList<QByteArray> m_reports;
};

// The program (as built, unless another is named), started offscreen in env
// (Folders::programEnvironment) with the driver in it; its window is still to
// be awaited (waitReady).
std::unique_ptr<Session> startOffscreen(QProcessEnvironment env, const QString &marker,
                                        const QString &program = QStringLiteral(LUMORA_BINARY));
// The program as built, started on the X screen display in env, with the
// driver in it; its window is still to be awaited.
std::unique_ptr<Session> startOnScreen(QProcessEnvironment env, const QString &marker,
                                       const QString &display);

} // namespace ProgramTest
