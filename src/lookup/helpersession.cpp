// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "helpersession.h"

#include "marketplacesession.h"

using namespace EngineProtocol;

HelperSession::HelperSession(HelperProcess *helper, MarketplaceSession *session, QObject *parent)
    : QObject(parent), m_helper(helper), m_session(session)
{
    // With no session nothing is connected, so received and send never run and m_session is never
    // dereferenced while null.
    if (!m_session)
        return;
    connect(m_helper, &HelperProcess::received, this, &HelperSession::received);
    connect(m_session, &MarketplaceSession::changed, this, &HelperSession::send);
}

void HelperSession::received(const Message &message)
{
    switch (message.kind) {
    case Kind::Hello: {
        // The session so far, so that the helper is signed in as the last
        // one was.
        const QList<SessionCookie> cookies = m_session->cookies();
        // The hello has already made isReady true when this runs, so every cookie goes out,
        // including any change that send dropped before the helper was ready.
        for (const SessionCookie &cookie : cookies)
            send(cookie, false, nullptr);
        return;
    }
    case Kind::Cookie:
        // Giving this as the source makes the session's changed signal arrive with from == this,
        // which send skips, so the helper's own cookie is not echoed back to it.
        m_session->update(message.cookie, message.removed, this);
        return;
    default:
        return;
    }
}

void HelperSession::send(const SessionCookie &cookie, bool removed, const QObject *from)
{
    if (from == this || !m_helper->isReady())
        return;
    Message message;
    message.kind = Kind::Cookie;
    message.cookie = cookie;
    message.removed = removed;
    m_helper->send(message);
}
