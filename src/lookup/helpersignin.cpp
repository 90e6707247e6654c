// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "helpersignin.h"

using namespace EngineProtocol;

HelperSignIn::HelperSignIn(const QStringList &folders, MarketplaceSession *session, QObject *parent)
    : SignIn(parent), m_helper(folders, HelperProcess::Mode::Window), m_session(&m_helper, session)
{
    // m_session connected to received before this line, and slots run in connection order, so at
    // hello the session's cookies reach the helper before showPage sends the page.
    connect(&m_helper, &HelperProcess::received, this, &HelperSignIn::received);
    connect(&m_helper, &HelperProcess::ended, this, &HelperSignIn::lost);
    m_startLimit.setSingleShot(true);
    m_startLimit.setInterval(kStartLimitMs);
    // A timeout after the window opened or was closed does nothing; end() emits no ended, so
    // lost() is called to report closed.
    connect(&m_startLimit, &QTimer::timeout, this, [this] {
        if (m_state != State::Starting)
            return;
        qCWarning(lcEngine) << "the browser engine's window did not open; it is ended";
        m_helper.end(HelperProcess::Ending::AtOnce);
        lost();
    });
}

void HelperSignIn::open(const QUrl &page)
{
    // Stored in every state, so a page asked for while Starting is the one shown at hello.
    m_page = page;
    switch (m_state) {
    case State::Closed:
        m_state = State::Starting;
        // A helper that cannot start reports ended after this returns, which lost() turns into
        // closed.
        m_helper.start();
        m_startLimit.start();
        return;
    case State::Starting:
        return; // shown once the helper is ready
    case State::Open:
        showPage();
        return;
    }
}

void HelperSignIn::close()
{
    m_state = State::Closed;
    // The window goes with its helper, and the page with the window.
    m_helper.end(HelperProcess::Ending::Gently);
}

void HelperSignIn::showPage()
{
    Message show;
    show.kind = Kind::Navigate;
    // Each page takes a new id, so a PageShown for an earlier page fails the id check in received.
    show.id = ++m_id;
    show.address = m_page;
    m_helper.send(show);
}

void HelperSignIn::received(const Message &message)
{
    switch (message.kind) {
    case Kind::Hello:
        if (m_state != State::Starting)
            return;
        m_state = State::Open;
        showPage();
        return;
    case Kind::PageShown:
        if (m_state == State::Open && message.id == m_id)
            emit pageShown(message.snapshot);
        return;
    case Kind::WindowClosed:
        // Whatever page it showed last, the window is gone.
        if (m_state == State::Open) {
            close();
            emit closed();
        }
        return;
    default:
        return; // the session's are m_session's
    }
}

void HelperSignIn::lost()
{
    // Only a move out of Starting or Open emits closed; once close() has set Closed, a late ended
    // adds nothing.
    if (std::exchange(m_state, State::Closed) == State::Closed)
        return;
    emit closed();
}
