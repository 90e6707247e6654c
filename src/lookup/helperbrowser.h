// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "browser.h"
#include "engineprotocol.h"

#include <QStringList>
#include <QTimer>

class QProcess;

// The lookup's browser (WebTB) in a helper program of its own, lumora-engine,
// which holds the browser engine and talks over its standard input and
// output (see EngineProtocol). The window never links the engine, and a
// fault of the engine costs at most the lookup it happens in: a helper that
// dies or stops answering is ended, the page it owed fails, and the next
// page starts a fresh helper. The helper is started on demand (warmUp, or
// the first page) and ended once nothing has been asked of it for a while.
class HelperBrowser : public Browser {
    Q_OBJECT
    // The idle limit, also reachable by name for drivers of the real program.
    Q_PROPERTY(int idleLimit READ idleLimit WRITE setIdleLimit)
public:
    // How long the helper stays without a page to load before it is ended.
    static constexpr int kIdleLimitMs = 60000;
    // How long the helper may take to answer a stop, or to answer a page
    // beyond the page limit, before it counts as stuck.
    static constexpr int kAnswerGraceMs = 5000;
    // How long a helper told to end may take before it is killed.
    static constexpr int kEndLimitMs = 3000;

    // The helper's file name and where it is looked for, in order: beside
    // the program (a build tree), then the package's own library folder
    // relative to the program.
    static QString helperFileName();
    static QStringList defaultFolders();

    explicit HelperBrowser(const QStringList &folders = defaultFolders(),
                           QObject *parent = nullptr);
    // The helper ends with its browser.
    ~HelperBrowser() override;

    void Navigate(const QUrl &address) override;
    void Stop() override;
    // Starts the helper, in the background, unless it runs already; either
    // way it then stays for the idle limit.
    void warmUp() override;
    void setPageLimit(int milliseconds) override;

    void setIdleLimit(int milliseconds) { m_idle.setInterval(milliseconds); }
    int idleLimit() const { return m_idle.interval(); }
    // The running helper's process id; 0 when none runs.
    qint64 helperId() const;
    // Whether the helper has said it is ready.
    bool isReady() const { return m_ready; }

private:
    bool start();
    void send(const EngineProtocol::Message &message);
    void sendPending();
    void readMessages();
    void handle(const EngineProtocol::Message &message);
    // The helper has ended, or could not be started.
    void helperEnded(bool couldNotStart);
    // The helper is let go: told to end when gently, killed otherwise. The
    // page it owed fails; when broken, as with no helper at all.
    void release(bool gently, bool broken = false);
    // The page the lookup waits for, reported after the caller has returned
    // unless the lookup has asked for something else by then.
    void reportLater(const DocumentSnapshot &snapshot);
    void expectAnswer(quint64 id, int milliseconds);
    void idleFromNow();
    // What the helper owed when it went: the page the lookup waits for fails
    // if the helper had it (as with no helper at all when broken); a page it
    // never had goes to a fresh one.
    void settlePending(bool broken);

    QStringList m_folders;
    QProcess *m_process = nullptr;
    EngineProtocol::Reader m_reader;
    bool m_ready = false;
    bool m_toldMissing = false;

    // Every Navigate and Stop takes the next id; a page reported under an
    // older one is no longer wanted.
    quint64 m_id = 0;
    quint64 m_pendingId = 0; // the page the lookup waits for; 0: none
    QUrl m_pendingAddress;
    bool m_pendingSent = false;
    quint64 m_awaitedId = 0;     // the answer the helper owes; 0: none
    bool m_awaitingStop = false; // that answer is to a stop: no page is sent until it comes
    int m_pageLimitMs = 30000;

    QTimer m_answer; // the helper's answer is overdue
    QTimer m_idle;   // the helper has had nothing to do for long enough
};
