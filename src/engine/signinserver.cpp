// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "signinserver.h"

#include "protocol/marketplacesite.h"
#include "protocolpipe.h"
#include "sealedpage.h"
#include "sessionshare.h"
#include "signinwindow.h"

#include <QWebEngineProfile>

using namespace EngineProtocol;

// Only the connection is made here; handle relies on the window and session that start makes, so
// start must run before any message arrives.
SignInServer::SignInServer(ProtocolPipe *pipe) : m_pipe(pipe)
{
    connect(m_pipe, &ProtocolPipe::received, this, &SignInServer::handle);
}

// A page must not outlive its profile, so the window goes first. m_session is a child of this
// object, and deleting a null m_profile when start never ran does nothing.
SignInServer::~SignInServer()
{
    // The window and its page go before their profile.
    m_window.reset();
    delete m_profile;
}

void SignInServer::start()
{
    m_profile = SealedPage::newProfile();
    m_session = new SessionShare(m_profile, m_pipe, this);
    m_window = std::make_unique<SignInWindow>(m_profile);
    // Each PageShown carries the id of the last accepted Navigate.
    connect(m_window.get(), &SignInWindow::pageShown, this,
            [this](const DocumentSnapshot &page) { send(Kind::PageShown, page); });
    connect(m_window.get(), &SignInWindow::closed, this, [this] { send(Kind::WindowClosed); });
    // Hello goes last, once the window and session exist, so the window's first reply finds them
    // ready.
    Message hello;
    hello.kind = Kind::Hello;
    m_pipe->send(hello);
}

void SignInServer::handle(const Message &message)
{
    switch (message.kind) {
    // A Navigate that fails either check is dropped without a reply, and m_id keeps its old value.
    case Kind::Navigate:
        // Only a page of the marketplace is shown to the person.
        if (!MarketplaceSite::IsWebAddress(message.address) ||
            !MarketplaceSite::IsMarketplaceHost(message.address.host()))
            return;
        // Recorded before the load, so its PageShown carries this id; a later Navigate replaces
        // it.
        m_id = message.id;
        m_window->show(message.address);
        return;
    case Kind::Cookie:
        m_session->take(message);
        return;
    default:
        return; // nothing else is a window's business
    }
}

void SignInServer::send(Kind kind, const DocumentSnapshot &snapshot)
{
    Message message;
    message.kind = kind;
    // This stays 0 until the first accepted Navigate. WindowClosed goes with the default empty
    // snapshot.
    message.id = m_id;
    message.snapshot = snapshot;
    m_pipe->send(message);
}
