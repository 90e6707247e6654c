// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "helpersignin.h"

#include "marketplacesession.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

using namespace EngineProtocol;

HelperSignIn::HelperSignIn(const QStringList &folders, MarketplaceSession *session, QObject *parent)
    : SignIn(parent), m_helper(folders, HelperProcess::Mode::Window), m_session(session)
{
    connect(&m_helper, &HelperProcess::received, this, &HelperSignIn::received);
    connect(&m_helper, &HelperProcess::ended, this, &HelperSignIn::lost);
    m_startLimit.setSingleShot(true);
    m_startLimit.setInterval(kStartLimitMs);
    connect(&m_startLimit, &QTimer::timeout, this, [this] {
        qCWarning(lcEngine) << "the browser engine's window did not open; it is ended";
        m_helper.end(false);
        lost();
    });
    if (m_session)
        connect(m_session, &MarketplaceSession::changed, this, &HelperSignIn::shareCookie);
}

void HelperSignIn::open(const QUrl &page)
{
    m_page = page;
    m_open = true;
    if (m_helper.isRunning()) {
        if (m_ready)
            showPage();
        return;
    }
    m_ready = false;
    if (!m_helper.start()) {
        QMetaObject::invokeMethod(this, &HelperSignIn::lost, Qt::QueuedConnection);
        return;
    }
    m_startLimit.start();
}

void HelperSignIn::close()
{
    m_open = false;
    m_ready = false;
    m_startLimit.stop();
    // The window goes with its helper, and the page with the window.
    m_helper.end(true);
}

void HelperSignIn::showPage()
{
    Message show;
    show.kind = Kind::Navigate;
    show.id = ++m_id;
    show.address = m_page;
    m_helper.send(show);
}

void HelperSignIn::received(const Message &message)
{
    switch (message.kind) {
    case Kind::Hello:
        m_ready = true;
        m_startLimit.stop();
        if (m_session) {
            const QList<SessionCookie> cookies = m_session->cookies();
            for (const SessionCookie &cookie : cookies)
                shareCookie(cookie, false, nullptr);
        }
        if (m_open)
            showPage();
        return;
    case Kind::PageShown:
        if (m_open && message.id == m_id)
            emit pageShown(message.snapshot);
        return;
    case Kind::WindowClosed:
        if (m_open && message.id == m_id) {
            close();
            emit closed();
        }
        return;
    case Kind::Cookie:
        if (m_session)
            m_session->update(message.cookie, message.removed, this);
        return;
    default:
        return;
    }
}

void HelperSignIn::shareCookie(const SessionCookie &cookie, bool removed, const QObject *from)
{
    if (from == this || !m_ready)
        return;
    Message message;
    message.kind = Kind::Cookie;
    message.cookie = cookie;
    message.removed = removed;
    m_helper.send(message);
}

void HelperSignIn::lost()
{
    m_ready = false;
    m_startLimit.stop();
    if (!std::exchange(m_open, false))
        return;
    emit closed();
}
