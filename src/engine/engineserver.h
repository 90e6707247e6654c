// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "lookup/engineprotocol.h"

#include <QObject>
#include <QTimer>
#include <memory>

class QSocketNotifier;
class WebEngine;

// The helper's end of the protocol: the window's messages arrive on one file
// descriptor (the helper's standard input) and drive the engine, whose
// pages go back on another (its standard output). When the window's end
// closes, because the window is done with the helper or has gone, the
// helper ends.
class EngineServer : public QObject {
    Q_OBJECT
public:
    EngineServer(int input, int output);
    ~EngineServer() override;

    // Makes the engine and tells the window that it is ready.
    void start();

signals:
    // The window's end has closed, or cannot be talked to any more.
    void finished();

private:
    void readInput();
    void handle(const EngineProtocol::Message &message);
    void answer(EngineProtocol::Kind kind, quint64 id, const DocumentSnapshot &snapshot = {});
    void send(const EngineProtocol::Message &message);
    void engineReported(quint64 generation, const DocumentSnapshot &snapshot);
    void pageLimitPassed();

    int m_input;
    int m_output;
    QSocketNotifier *m_notifier;
    EngineProtocol::Reader m_reader;
    std::unique_ptr<WebEngine> m_engine;
    // The window's id of the page being loaded; 0: none. The engine counts
    // generations twice as fast: the page of id n loads in generation 2n,
    // and giving it up at the page limit is generation 2n + 1.
    quint64 m_loading = 0;
    QTimer m_pageLimit;
};
