// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "helperprocess.h"

#include <QObject>

class MarketplaceSession;

// The marketplace's session of the run, shared with one helper: handed to it
// whole when it says it is ready, what it sets taken into the session, and
// what the run's other helpers set sent on to it while it is ready. Made
// before its owner connects to the helper, so that the session reaches a
// ready helper ahead of the owner's first page.
class HelperSession : public QObject {
    Q_OBJECT
public:
    // session may be null: the helper then shares nothing.
    HelperSession(HelperProcess *helper, MarketplaceSession *session, QObject *parent = nullptr);

private:
    void received(const EngineProtocol::Message &message);
    void send(const SessionCookie &cookie, bool removed, const QObject *from);

    HelperProcess *m_helper;
    MarketplaceSession *m_session;
};
