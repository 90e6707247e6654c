// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "engineprotocol.h"

#include <QObject>
#include <QStringList>

class QProcess;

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

    // Starts a helper unless one runs; false when there is none to start.
    // One that turns out not to start at all ends (ended) after this call
    // has returned.
    bool start();
    bool isRunning() const { return m_process != nullptr; }
    // The running helper's process id; 0 when none runs.
    qint64 processId() const;
    void send(const EngineProtocol::Message &message);
    // Lets the helper go: told to end when gently (it ends once its input
    // does), killed otherwise. What it still sends is not heard.
    void end(bool gently);

signals:
    void received(const EngineProtocol::Message &message);
    // The helper has gone without being let go: it ended or died, could not
    // start, said something unreadable, or speaks another version. broken:
    // it was never ready, of its own accord (it cannot find its libraries,
    // say), or speaks another version: as good as no helper at all.
    void ended(bool broken);

private:
    void readMessages();
    // The helper has gone of its own accord or is let go for what it said.
    void gone(bool broken, bool kill = false);

    QStringList m_folders;
    Mode m_mode;
    QString m_platform;
    QProcess *m_process = nullptr;
    EngineProtocol::Reader m_reader;
    bool m_helloHeard = false;
    bool m_toldMissing = false;
};
