// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "helperbrowser.h"

#include <utility>

using namespace EngineProtocol;

HelperBrowser::HelperBrowser(const QStringList &folders, MarketplaceSession *session,
                             QObject *parent)
    : Browser(parent), m_helper(folders, HelperProcess::Mode::Hidden), m_session(&m_helper, session)
{
    connect(&m_helper, &HelperProcess::received, this, &HelperBrowser::received);
    connect(&m_helper, &HelperProcess::ended, this, &HelperBrowser::helperGone);
    m_answer.setSingleShot(true);
    connect(&m_answer, &QTimer::timeout, this, [this] {
        qCWarning(lcEngine) << "the browser engine's helper stopped answering; it is ended";
        m_helper.end(HelperProcess::Ending::AtOnce);
        helperGone(HelperProcess::Loss::Ended);
    });
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleLimitMs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_page || (m_state != State::Ready && m_state != State::Starting))
            return;
        m_helper.end(HelperProcess::Ending::Gently);
        m_state = State::NoHelper;
    });
}

void HelperBrowser::startHelper()
{
    m_helper.start();
    m_state = State::Starting;
}

void HelperBrowser::send(const Message &message)
{
    m_helper.send(message);
}

void HelperBrowser::Navigate(const QUrl &address)
{
    m_idle.stop();
    m_page = Page{++m_id, address};
    switch (m_state) {
    case State::NoHelper:
        startHelper();
        [[fallthrough]];
    case State::Starting:
        // A helper that does not get ready within the page limit is stuck.
        m_answer.start(m_pageLimitMs + m_graceMs);
        return;
    case State::Ready:
    case State::Loading:
        sendPage();
        return;
    case State::Stopping:
        return; // the page waits for the stop's answer
    }
}

// The page goes to the helper once it is ready and has answered the last
// stop (a helper that does not answer a stop may be stuck, and a page given
// to it would be lost with it). It then answers within the page limit, or
// it counts as stuck.
void HelperBrowser::sendPage()
{
    Message navigate;
    navigate.kind = Kind::Navigate;
    navigate.id = m_page->id;
    navigate.address = m_page->address;
    send(navigate);
    m_state = State::Loading;
    m_owed = m_page->id;
    m_answer.start(m_pageLimitMs + m_graceMs);
}

void HelperBrowser::Stop()
{
    const quint64 id = ++m_id;
    m_page.reset();
    switch (m_state) {
    case State::Ready:
    case State::Loading: {
        // Whatever the page still does is given up, in the helper too.
        Message stop;
        stop.kind = Kind::Stop;
        stop.id = id;
        send(stop);
        m_state = State::Stopping;
        m_owed = id;
        m_answer.start(m_graceMs);
        break;
    }
    case State::Starting:
        m_answer.stop(); // nothing is waited for any more
        break;
    case State::Stopping:
    case State::NoHelper:
        break;
    }
    idleFromNow();
}

void HelperBrowser::warmUp()
{
    if (m_state == State::NoHelper)
        startHelper();
    if (!m_page)
        idleFromNow();
}

void HelperBrowser::setPageLimit(int milliseconds)
{
    m_pageLimitMs = milliseconds;
    if (m_state == State::NoHelper || m_state == State::Starting)
        return; // it is told once it is ready
    Message limit;
    limit.kind = Kind::PageLimit;
    limit.milliseconds = milliseconds;
    send(limit);
}

void HelperBrowser::received(const Message &message)
{
    switch (message.kind) {
    case Kind::Hello:
        if (m_state != State::Starting)
            return;
        m_state = State::Ready;
        setPageLimit(m_pageLimitMs);
        if (m_page) {
            sendPage();
        } else {
            m_answer.stop();
            idleFromNow();
        }
        return;
    case Kind::Complete:
    case Kind::Failed:
        answered(message);
        return;
    default:
        return; // nothing else is this browser's (the session's is m_session's)
    }
}

void HelperBrowser::answered(const Message &message)
{
    if (message.id != m_owed || (m_state != State::Loading && m_state != State::Stopping))
        return; // the answer to a page that is no longer wanted
    m_answer.stop();
    const bool page = m_state == State::Loading;
    m_state = State::Ready;
    if (!page) {
        if (m_page)
            sendPage();
        else
            idleFromNow();
        return;
    }
    DocumentSnapshot snapshot;
    if (message.kind == Kind::Complete)
        snapshot = message.snapshot;
    else
        snapshot.failure = DocumentSnapshot::Failure::Load;
    report(snapshot);
}

void HelperBrowser::helperGone(HelperProcess::Loss loss)
{
    using Loss = HelperProcess::Loss;
    using Failure = DocumentSnapshot::Failure;
    const bool sent = m_state == State::Loading;
    m_state = State::NoHelper;
    m_answer.stop();
    m_idle.stop();
    if (!m_page)
        return;
    // A page the helper never had goes to a fresh one, once: a helper that
    // cannot get ready twice in a row will not the third time either.
    if (!sent && loss == Loss::Ended && !std::exchange(m_page->retried, true)) {
        startHelper();
        m_answer.start(m_pageLimitMs + m_graceMs);
        return;
    }
    DocumentSnapshot failed;
    failed.failure = loss == Loss::Sandboxed         ? Failure::EngineSandbox
                     : loss == Loss::Broken || !sent ? Failure::EngineMissing
                                                     : Failure::Load;
    reportLater(failed);
}

void HelperBrowser::reportLater(const DocumentSnapshot &snapshot)
{
    const quint64 id = m_page->id;
    QMetaObject::invokeMethod(
        this,
        [this, id, snapshot] {
            if (m_page && m_page->id == id)
                report(snapshot);
        },
        Qt::QueuedConnection);
}

void HelperBrowser::report(const DocumentSnapshot &snapshot)
{
    m_page.reset();
    idleFromNow();
    const quint64 before = m_id;
    emit DocumentComplete(snapshot);
    // The lookup goes on from its handler or not at all: when it asked for
    // nothing, it is over, and the page may rest.
    if (m_id == before && m_state == State::Ready) {
        Message over;
        over.kind = Kind::LookupOver;
        send(over);
    }
}

void HelperBrowser::idleFromNow()
{
    if (m_state != State::NoHelper)
        m_idle.start();
}
