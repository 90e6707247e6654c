// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/engineprotocol.h"

#include <QObject>

class QSocketNotifier;

// The helper's end of the pipes to the window: the window's messages arrive
// on one file descriptor (the helper's standard input), the helper's go out
// on another (its standard output). When the window's end closes, because
// the window is done with the helper or has gone, the conversation is over.
class ProtocolPipe : public QObject {
    Q_OBJECT
public:
    ProtocolPipe(int input, int output, QObject *parent = nullptr);

    void send(const EngineProtocol::Message &message);

signals:
    void received(const EngineProtocol::Message &message);
    // The window's end has closed, or cannot be talked to any more.
    void finished();

private:
    void readInput();

    int m_input;
    int m_output;
    QSocketNotifier *m_notifier;
    EngineProtocol::Reader m_reader;
};
