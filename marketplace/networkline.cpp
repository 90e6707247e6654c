// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "networkline.h"

#include <QTcpSocket>

#include <algorithm>

namespace {

// How often the line hands out what it may carry, and the most one socket
// gets in one turn, so that connections take turns as on a shared line.
constexpr int kTickMs = 2;
constexpr qsizetype kTurnBytes = 4096;

} // namespace

NetworkLine::NetworkLine(const Shape &shape, QObject *parent) : QObject(parent), m_shape(shape)
{
    m_tick.setInterval(kTickMs);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &NetworkLine::tick);
    m_clock.start();
}

void NetworkLine::write(QTcpSocket *socket, const QByteArray &bytes, std::function<void()> done)
{
    m_bytes += bytes.size();
    if (m_shape.bitsPerSecond <= 0) {
        socket->write(bytes);
        if (done)
            done();
        return;
    }
    m_pending.append({socket, bytes, std::move(done)});
    if (!m_tick.isActive()) {
        m_lastTickNs = m_clock.nsecsElapsed();
        m_budget = 0;
        m_tick.start();
    }
}

void NetworkLine::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    m_budget += double(m_shape.bitsPerSecond) / 8.0 * double(now - m_lastTickNs) / 1e9;
    m_lastTickNs = now;
    // Each socket with bytes queued takes a turn of at most kTurnBytes, the
    // first in the queue first, until the line has carried what it may.
    bool carried = true;
    while (m_budget >= 1 && carried) {
        carried = false;
        QList<QTcpSocket *> served;
        for (qsizetype i = 0; i < m_pending.size() && m_budget >= 1;) {
            Pending &p = m_pending[i];
            if (!p.socket) {
                m_pending.removeAt(i);
                continue;
            }
            // A socket's answers go in order: only its first is served.
            if (served.contains(p.socket.data())) {
                ++i;
                continue;
            }
            served << p.socket.data();
            const qsizetype n = std::min({p.bytes.size(), kTurnBytes, qsizetype(m_budget)});
            p.socket->write(p.bytes.left(n));
            p.bytes.remove(0, n);
            m_budget -= double(n);
            carried = true;
            if (p.bytes.isEmpty()) {
                const std::function<void()> done = std::move(p.done);
                m_pending.removeAt(i);
                if (done)
                    done();
                continue;
            }
            ++i;
        }
    }
    if (m_pending.isEmpty())
        m_tick.stop();
}
