// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "engineserver.h"

#include "protocol/documentsnapshot.h"

#include "pageloader.h"
#include "protocolpipe.h"
#include "sessionshare.h"

using namespace EngineProtocol;

// The page limit is a single-shot timer, so each Navigate starts one countdown, and each report,
// Stop or timeout ends it.
EngineServer::EngineServer(ProtocolPipe *pipe) : m_pipe(pipe)
{
    connect(m_pipe, &ProtocolPipe::received, this, &EngineServer::handle);
    m_pageLimit.setSingleShot(true);
    m_pageLimit.setInterval(EngineProtocol::kPageLimitMs); // until the window says otherwise
    connect(&m_pageLimit, &QTimer::timeout, this, &EngineServer::pageLimitPassed);
}

EngineServer::~EngineServer() = default;

void EngineServer::start()
{
    // The engine's reports go to engineReported. The SessionShare is made only after the engine
    // has started, because it needs the profile that start creates. Hello is sent last, once both
    // exist.
    m_engine =
        std::make_unique<PageLoader>([this](quint64 generation, const DocumentSnapshot &snapshot) {
            engineReported(generation, snapshot);
        });
    m_engine->start();
    m_session = new SessionShare(m_engine->profile(), m_pipe, this);
    Message hello;
    hello.kind = Kind::Hello;
    m_pipe->send(hello);
}

void EngineServer::handle(const Message &message)
{
    switch (message.kind) {
    case Kind::Navigate:
        // A new Navigate replaces any load still under way. For id 3 the engine loads generation
        // 6, so a late report of generation 4, from id 2, fails the check in engineReported and is
        // dropped.
        m_loading = message.id;
        m_pageLimit.start();
        m_engine->navigate(2 * message.id, message.address);
        return;
    case Kind::Stop:
        // Clearing m_loading first means no report can answer this id after the Failed sent here.
        m_loading = 0;
        m_pageLimit.stop();
        m_engine->stop(2 * message.id);
        answer(Kind::Failed, message.id);
        return;
    case Kind::PageLimit:
        // A zero or negative limit from the window becomes 1 ms.
        m_pageLimit.setInterval(qMax(1, message.milliseconds));
        return;
    case Kind::LookupOver:
        m_engine->rest();
        return;
    case Kind::Cookie:
        m_session->take(message);
        return;
    default:
        return; // the helper's own messages never come back
    }
}

void EngineServer::engineReported(quint64 generation, const DocumentSnapshot &snapshot)
{
    // A report counts only while a page is loading and only for exactly that page's generation.
    if (m_loading == 0 || generation != 2 * m_loading)
        return;
    // m_loading is cleared before answering, so each id is answered once.
    const quint64 id = std::exchange(m_loading, 0);
    m_pageLimit.stop();
    answer(snapshot.failure == DocumentSnapshot::Failure::None ? Kind::Complete : Kind::Failed, id,
           snapshot);
}

// A page that has not loaded within the page limit is given up here too, so
// that the window hears of it even when its own limit is longer.
void EngineServer::pageLimitPassed()
{
    if (m_loading == 0)
        return;
    const quint64 id = std::exchange(m_loading, 0);
    // Generation 2n + 1 is newer than the load's 2n, so anything the engine still had pending for
    // that load is dropped.
    m_engine->stop(2 * id + 1);
    answer(Kind::Failed, id);
}

void EngineServer::answer(Kind kind, quint64 id, const DocumentSnapshot &snapshot)
{
    Message message;
    message.kind = kind;
    message.id = id;
    // Only Complete carries the snapshot; Failed goes out with the id alone.
    if (kind == Kind::Complete)
        message.snapshot = snapshot;
    m_pipe->send(message);
}
