// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "browser.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

// What the window and its browser engine's helper program (lumora-engine)
// say to each other over the helper's standard input and output. Each
// message is one frame: its length in four bytes (big-endian), then its
// kind and fields in Qt's data stream format. Both ends are built from this
// one source; the helper's first message says which version it speaks.
namespace EngineProtocol {

inline constexpr quint32 kVersion = 1;
// No message comes near this: a rating page of several megabytes of text
// and a hundred thousand links is a few tens of megabytes.
inline constexpr quint32 kLargestFrame = 256u * 1024 * 1024;

enum class Kind : quint8 {
    // From the window.
    Navigate = 1, // load address; answered, under the same id, by Complete or Failed
    Stop,         // give up what the page does; answered by Failed under this id
    PageLimit,    // a load not complete after this many milliseconds has failed
    Rest,         // the lookup is over: the page left alone may be cleaned up
    // From the helper.
    Hello,    // the engine is ready; version
    Complete, // the load of id is complete; its snapshot
    Failed,   // the load of id failed, was refused, gave up, or was stopped
    Gone,     // the helper ends of its own accord; why
};

struct Message {
    Kind kind = Kind::Hello;
    quint64 id = 0;
    QUrl address;               // Navigate
    qint32 milliseconds = 0;    // PageLimit
    quint32 version = kVersion; // Hello
    DocumentSnapshot snapshot;  // Complete
    QString reason;             // Gone
};

// The frame of one message.
QByteArray Encode(const Message &message);

// Takes the frames off the front of what has arrived so far.
class Reader {
public:
    // Appends bytes and moves every whole message out; false once the
    // stream is broken (a frame too large, or one that does not read as a
    // message), after which nothing more is read.
    bool feed(const QByteArray &bytes, QList<Message> *messages);
    bool broken() const { return m_broken; }

private:
    QByteArray m_buffer;
    bool m_broken = false;
};

} // namespace EngineProtocol
