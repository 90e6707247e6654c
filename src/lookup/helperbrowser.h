// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "browser.h"
#include "helperprocess.h"
#include "helpersession.h"

#include <QTimer>
#include <optional>

class MarketplaceSession;

// The lookup's browser (WebTB) in a helper program of its own, lumora-engine,
// which holds the browser engine (see HelperProcess). The window never links
// the engine, and a fault of the engine costs at most the lookup it happens
// in: a helper that dies or stops answering is ended, the page it owed
// fails, and the next page starts a fresh helper. The helper is started on
// demand (warmUp, or the first page) and ended once nothing has been asked
// of it for a while. It holds the marketplace's session of the run.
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

    // Where the helper is (HelperProcess::defaultFolders), and the session it
    // is given, which may be none.
    explicit HelperBrowser(const QStringList &folders = HelperProcess::defaultFolders(),
                           MarketplaceSession *session = nullptr, QObject *parent = nullptr);

    void Navigate(const QUrl &address) override;
    void Stop() override;
    // Starts the helper, in the background, unless it runs already; either
    // way it then stays for the idle limit.
    void warmUp() override;
    void setPageLimit(int milliseconds) override;

    void setIdleLimit(int milliseconds) { m_idle.setInterval(milliseconds); }
    void setAnswerGrace(int milliseconds) { m_graceMs = milliseconds; }
    int idleLimit() const { return m_idle.interval(); }
    // The running helper's process id; 0 when none runs.
    qint64 helperId() const { return m_helper.processId(); }

private:
    // Where the helper stands with the window's requests.
    enum class State {
        NoHelper, // none runs
        Starting, // one runs, and has not said that it is ready
        Ready,    // it is ready and owes nothing
        Loading,  // it owes the answer to the page the lookup waits for
        Stopping, // it owes the answer to a stop; no page goes to it before
    };
    // The page the lookup waits for.
    struct Page {
        quint64 id;
        QUrl address;
        bool retried = false; // it has gone to a fresh helper once already
    };

    void startHelper();
    void send(const EngineProtocol::Message &message);
    // The page goes to the helper, once it is ready and owes no stop.
    void sendPage();
    void received(const EngineProtocol::Message &message);
    void answered(const EngineProtocol::Message &message);
    // The helper has gone, or is let go because it is stuck. The page it
    // owed fails; one it never had goes to a fresh helper, unless the last
    // was as good as none.
    void helperGone(HelperProcess::Loss loss);
    // The page the lookup waits for, reported after the caller has returned
    // unless the lookup has asked for something else by then.
    void reportLater(const DocumentSnapshot &snapshot);
    // The page the lookup waits for is over, with this snapshot.
    void report(const DocumentSnapshot &snapshot);
    void idleFromNow();

    HelperProcess m_helper;
    HelperSession m_session; // before the helper's messages reach this browser
    State m_state = State::NoHelper;
    std::optional<Page> m_page;
    // Every Navigate and Stop takes the next id; an answer under an older
    // one is no longer wanted.
    quint64 m_id = 0;
    quint64 m_owed = 0; // the id of the answer owed, while Loading or Stopping
    int m_pageLimitMs = kPageLimitMs;
    int m_graceMs = kAnswerGraceMs;

    QTimer m_answer; // the helper's answer, or its hello, is overdue
    QTimer m_idle;   // the helper has had nothing to do for long enough
};
