// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/engineprotocol.h"

#include <QLoggingCategory>
#include <QObject>
#include <QStringList>

class QProcess;

// What became of the browser engine's helpers: silent unless asked for
// (QT_LOGGING_RULES="lumora.engine=true").
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

// The life of one of the browser engine's helper programs, lumora-engine:
// where it is found, the environment it starts in, the messages it sends
// and is sent (see EngineProtocol), and its end, gentle or not. One object
// runs at most one helper at a time, and starts a fresh one when asked
// after the last has ended.
class HelperProcess : public QObject {
    Q_OBJECT
public:
    // What the helper does: it reads the lookup's pages, out of sight on a
    // screen of its own that needs no display; or it shows one page of the
    // marketplace to the person, in a window on the desktop the program
    // runs on.
    enum class Mode { Hidden, Window };
    // How a helper that is let go ends: told to (it ends once its input
    // does, and is killed if it does not), or killed at once.
    enum class Ending { Gently, AtOnce };
    // How a helper went without being let go: it ended or died after it was
    // ready, or said something unreadable (another may be started); it was
    // never ready, of its own accord (it is not there, or cannot find its
    // libraries), or speaks another version: as good as none; or its engine
    // cannot run here without its sandbox, which cannot run here (as root).
    enum class Loss { Ended, Broken, Sandboxed };
    Q_ENUM(Loss)
    // How long a helper told to end may take before it is killed.
    static constexpr int kEndLimitMs = 3000;

    // The helper's file name and where it is looked for, in order: beside
    // the program (a build tree), then the package's own library folder
    // relative to the program.
    static QString fileName();
    static QStringList defaultFolders();

    HelperProcess(const QStringList &folders, Mode mode, QObject *parent = nullptr);
    // A helper still running is told to end, and killed if it does not.
    ~HelperProcess() override;

    // The desktop's platform (Qt's name for it: xcb, wayland) that a window
    // of the helper is shown on; empty: Qt's own choice.
    void setPlatform(const QString &platform) { m_platform = platform; }

    // Starts a helper unless one runs. One that cannot start ends (ended)
    // after this call has returned, whatever the reason.
    void start();
    bool isRunning() const { return m_process != nullptr; }
    // Whether the running helper has said that it is ready.
    bool isReady() const { return m_process && m_helloHeard; }
    // The running helper's process id; 0 when none runs.
    qint64 processId() const;
    void send(const EngineProtocol::Message &message);
    // Lets the helper go. What it still sends is not heard.
    void end(Ending how);

signals:
    void received(const EngineProtocol::Message &message);
    // The helper has gone without being let go, or never came.
    void ended(HelperProcess::Loss loss);

private:
    void readMessages();
    // The helper has gone of its own accord, or is let go for what it said.
    void gone(Loss loss, Ending how);
    // No helper could be started: said after start() has returned, unless
    // another start has come first.
    void neverStarted(Loss loss);

    QStringList m_folders;
    Mode m_mode;
    QString m_platform;
    QProcess *m_process = nullptr;
    EngineProtocol::Reader m_reader;
    bool m_helloHeard = false;
    bool m_toldMissing = false;
    quint64 m_starts = 0; // every start counts, so that a late word of an earlier one is not heard
};
