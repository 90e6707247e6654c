// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QTcpSocket;

// How far away a network is: the time a round trip takes, and how many bits
// a second it carries (0: as many as loopback).
struct NetworkShape {
    int roundTripMs = 0;
    qint64 bitsPerSecond = 0;
};

// The network between a browser and a marketplace far away, as the sample
// marketplace plays it on loopback, with no queueing discipline of the
// kernel's (so that it runs for root or not): every answer leaves a round
// trip after its request, a new connection first costs its handshake (one
// round trip) and a TLS tunnel one more, and the bytes of all connections
// share the line's bandwidth, in turn.
class NetworkLine : public QObject {
    Q_OBJECT
public:
    using Shape = NetworkShape;
    // A real network's: 60 ms a round trip, 20 Mbit/s.
    static constexpr Shape kReal = {60, 20'000'000};

    explicit NetworkLine(const Shape &shape, QObject *parent = nullptr);

    // The line as it is from now on, for the connections there are too.
    void setShape(const Shape &shape) { m_shape = shape; }
    int roundTripMs() const { return m_shape.roundTripMs; }
    // Every byte of the answers written so far, as the client gets them
    // (before TLS); resetBytes() starts the count anew.
    qint64 bytes() const { return m_bytes; }
    void resetBytes() { m_bytes = 0; }
    // Writes bytes to socket at the line's pace, after what is queued for it;
    // done runs once they have all gone (at once without a bandwidth cap). A
    // socket that goes away meanwhile takes its bytes with it.
    void write(QTcpSocket *socket, const QByteArray &bytes, std::function<void()> done = {});

private:
    struct Pending {
        QPointer<QTcpSocket> socket;
        QByteArray bytes;
        std::function<void()> done;
    };
    void tick();

    Shape m_shape;
    QList<Pending> m_pending;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    double m_budget = 0; // bytes the line may still carry now
    qint64 m_bytes = 0;
};
