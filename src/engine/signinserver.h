// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/engineprotocol.h"

#include <QObject>
#include <memory>

class ProtocolPipe;
class QWebEngineProfile;
class SessionShare;
class SignInWindow;

// The end of the protocol in a helper that shows the sign-in window
// (lumora-engine --window): the window's Navigate shows a page of the
// marketplace to the person, every page it then loads goes back as
// PageShown, and the person's close as WindowClosed. The session it signs
// in with goes to the window as it is set.
class SignInServer : public QObject {
    Q_OBJECT
public:
    explicit SignInServer(ProtocolPipe *pipe);
    ~SignInServer() override;

    // Makes the engine and tells the window that it is ready.
    void start();

private:
    void handle(const EngineProtocol::Message &message);
    void send(EngineProtocol::Kind kind, const DocumentSnapshot &snapshot = {});

    ProtocolPipe *m_pipe;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<SignInWindow> m_window;
    SessionShare *m_session = nullptr;
    quint64 m_id = 0; // of the page shown
};
