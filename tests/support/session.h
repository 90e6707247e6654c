// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// A run of the real program with the driver (driver/lumora-driver.cpp) loaded
// into it: its input, given through the driver's commands, and what the
// driver reports of its window.
#pragma once

#include "evaluation/shopfacts.h"
#include "processes.h"

#include <QJsonObject>
#include <QProcess>

#include <functional>
#include <memory>

namespace ProgramTest {

// How long one step of a scenario may take before the test gives up on it.
constexpr int kStepMs = 60000;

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
    // The first report since report from that starts with prefix, without
    // it, once it has come within ms; null when it has not.
    QByteArray awaitReport(qsizetype from, const QByteArray &prefix, int ms = kStepMs);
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

// The program (as built, unless another is named), started in env
// (Folders::programEnvironment) with the driver in it and args on its
// command line: on the X screen display, or offscreen without one. Its
// window is still to be awaited (waitReady).
std::unique_ptr<Session> startProgram(QProcessEnvironment env, const QString &marker,
                                      const QString &display = QString(),
                                      const QString &program = QStringLiteral(LUMORA_BINARY),
                                      const QStringList &args = {});

} // namespace ProgramTest
