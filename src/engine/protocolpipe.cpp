// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "protocolpipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

using namespace EngineProtocol;

// The notifier is parented to the pipe and watches only the input descriptor; neither descriptor
// is closed here.
ProtocolPipe::ProtocolPipe(int input, int output, QObject *parent)
    : QObject(parent), m_input(input), m_output(output),
      m_notifier(new QSocketNotifier(input, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &ProtocolPipe::readInput);
}

void ProtocolPipe::readInput()
{
    // Each activation makes one read of at most 65536 bytes; the decoded messages are emitted only
    // after the whole chunk is fed.
    char buffer[65536];
    const ssize_t got = ::read(m_input, buffer, sizeof buffer);
    // These errors mean no data for now, not a closed end, so the next activation tries again.
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // Zero is end of file, meaning the window closed its end. The notifier is turned off first,
    // because a descriptor at end of file stays readable and would keep activating.
    if (got <= 0) {
        m_notifier->setEnabled(false);
        emit finished();
        return;
    }
    QList<Message> messages;
    // A Leaving message goes out before finished, so the window learns why the helper stops.
    if (!m_reader.feed(QByteArray(buffer, got), &messages)) {
        Message leaving;
        leaving.kind = Kind::Leaving;
        leaving.reason = QStringLiteral("the window said something unreadable");
        send(leaving);
        m_notifier->setEnabled(false);
        emit finished();
        return;
    }
    for (const Message &message : std::as_const(messages))
        emit received(message);
}

void ProtocolPipe::send(const Message &message)
{
    const QByteArray frame = Encode(message);
    qsizetype at = 0;
    while (at < frame.size()) {
        // A write may take only part of the frame. For example, with a 100-byte frame and 60 bytes
        // put, at becomes 60 and the next write sends the last 40.
        const ssize_t put = ::write(m_output, frame.constData() + at, size_t(frame.size() - at));
        if (put < 0 && errno == EINTR)
            continue;
        // An error other than EINTR, or a write of nothing, ends the conversation instead of
        // looping.
        if (put <= 0) {
            // The window is gone; so is the reason to go on.
            emit finished();
            return;
        }
        at += put;
    }
}
