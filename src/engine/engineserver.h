// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/engineprotocol.h"

#include <QObject>
#include <QTimer>
#include <memory>

class ProtocolPipe;
class SessionShare;
class PageLoader;

// The hidden helper's end of the protocol: the window's messages drive the
// engine that reads the lookup's pages, whose snapshots go back to the
// window, with the marketplace's session kept in step both ways.
class EngineServer : public QObject {
    Q_OBJECT
public:
    explicit EngineServer(ProtocolPipe *pipe);
    ~EngineServer() override;

    // Makes the engine and tells the window that it is ready.
    void start();

private:
    void handle(const EngineProtocol::Message &message);
    void answer(EngineProtocol::Kind kind, quint64 id, const DocumentSnapshot &snapshot = {});
    void engineReported(quint64 generation, const DocumentSnapshot &snapshot);
    void pageLimitPassed();

    ProtocolPipe *m_pipe;
    std::unique_ptr<PageLoader> m_engine;
    SessionShare *m_session = nullptr;
    // The window's id of the page being loaded; 0: none. The engine counts
    // generations twice as fast: the page of id n loads in generation 2n,
    // and giving it up at the page limit is generation 2n + 1.
    quint64 m_loading = 0;
    QTimer m_pageLimit;
};
