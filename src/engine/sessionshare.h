// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class ProtocolPipe;
class QWebEngineProfile;
namespace EngineProtocol {
struct Message;
}

// The marketplace's session between a helper's engine and the window, which
// keeps it for the run: the cookies the marketplace sets in the engine go to
// the window, and those the window sends are set in the engine. Cookies of
// other sites stay where they are, in the engine's memory.
class SessionShare : public QObject {
    Q_OBJECT
public:
    SessionShare(QWebEngineProfile *profile, ProtocolPipe *pipe, QObject *parent = nullptr);

    // A Cookie message of the window's.
    void take(const EngineProtocol::Message &message);

private:
    QWebEngineProfile *m_profile;
    ProtocolPipe *m_pipe;
};
