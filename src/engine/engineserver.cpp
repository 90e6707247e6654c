// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "engineserver.h"

#include "webengine.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

using namespace EngineProtocol;

EngineServer::EngineServer(int input, int output)
    : m_input(input), m_output(output),
      m_notifier(new QSocketNotifier(input, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &EngineServer::readInput);
    m_pageLimit.setSingleShot(true);
    m_pageLimit.setInterval(30000);
    connect(&m_pageLimit, &QTimer::timeout, this, &EngineServer::pageLimitPassed);
}

EngineServer::~EngineServer() = default;

void EngineServer::start()
{
    m_engine =
        std::make_unique<WebEngine>([this](quint64 generation, const DocumentSnapshot &snapshot) {
            engineReported(generation, snapshot);
        });
    m_engine->start();
    Message hello;
    hello.kind = Kind::Hello;
    send(hello);
}

void EngineServer::readInput()
{
    char buffer[65536];
    const ssize_t got = ::read(m_input, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got <= 0) {
        m_notifier->setEnabled(false);
        emit finished();
        return;
    }
    QList<Message> messages;
    if (!m_reader.feed(QByteArray(buffer, got), &messages)) {
        Message gone;
        gone.kind = Kind::Gone;
        gone.reason = QStringLiteral("the window said something unreadable");
        send(gone);
        m_notifier->setEnabled(false);
        emit finished();
        return;
    }
    for (const Message &message : std::as_const(messages))
        handle(message);
}

void EngineServer::handle(const Message &message)
{
    switch (message.kind) {
    case Kind::Navigate:
        m_loading = message.id;
        m_pageLimit.start();
        m_engine->navigate(2 * message.id, message.address);
        return;
    case Kind::Stop:
        m_loading = 0;
        m_pageLimit.stop();
        m_engine->stop(2 * message.id);
        answer(Kind::Failed, message.id);
        return;
    case Kind::PageLimit:
        m_pageLimit.setInterval(qMax(1, message.milliseconds));
        return;
    case Kind::Rest:
        m_engine->rest();
        return;
    default:
        return; // the helper's own messages never come back
    }
}

void EngineServer::engineReported(quint64 generation, const DocumentSnapshot &snapshot)
{
    if (m_loading == 0 || generation != 2 * m_loading)
        return;
    const quint64 id = std::exchange(m_loading, 0);
    m_pageLimit.stop();
    answer(snapshot.loadFailed ? Kind::Failed : Kind::Complete, id, snapshot);
}

// A page that has not loaded within the page limit is given up here too, so
// that the window hears of it even when its own limit is longer.
void EngineServer::pageLimitPassed()
{
    if (m_loading == 0)
        return;
    const quint64 id = std::exchange(m_loading, 0);
    m_engine->stop(2 * id + 1);
    answer(Kind::Failed, id);
}

void EngineServer::answer(Kind kind, quint64 id, const DocumentSnapshot &snapshot)
{
    Message message;
    message.kind = kind;
    message.id = id;
    if (kind == Kind::Complete)
        message.snapshot = snapshot;
    send(message);
}

void EngineServer::send(const Message &message)
{
    const QByteArray frame = Encode(message);
    qsizetype at = 0;
    while (at < frame.size()) {
        const ssize_t put = ::write(m_output, frame.constData() + at, size_t(frame.size() - at));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // The window is gone; so is the reason to go on.
            emit finished();
            return;
        }
        at += put;
    }
}
