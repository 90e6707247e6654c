// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "documentsnapshot.h"
#include "sessioncookie.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

// What the window and its browser engine's helper programs (lumora-engine)
// say to each other over a helper's standard input and output. Each message
// is one frame: its length in four bytes (big-endian), then its kind and
// fields in Qt's data stream format. Both ends are built from this one
// source; the helper's first message says which version it speaks.
//
// A helper either reads the lookup's pages, out of sight, or shows one page
// of the marketplace to the person in a window of its own (lumora-engine
// --window), where they sign in or pass a check. Either way the cookies of
// the marketplace's session go both ways, so that the session lives in the
// window's memory and reaches every helper of the run.
namespace EngineProtocol {

inline constexpr quint32 kVersion = 2;
// How long a page may take before its load counts as failed, until the
// window says otherwise (PageLimit).
inline constexpr int kPageLimitMs = 30000;
// No message comes near this: a rating page of several megabytes of text
// and a hundred thousand links is a few tens of megabytes.
inline constexpr quint32 kLargestFrame = 256u * 1024 * 1024;

enum class Kind : quint8 {
    // From the window.
    Navigate = 1, // load address, answered under the same id by Complete or Failed;
                  // in a window: show it, answered by PageShown or WindowClosed
    Stop,         // give up what the page does; answered by Failed under this id
    PageLimit,    // a load not complete after this many milliseconds has failed
    LookupOver,   // no page is wanted for now: the page left alone may be cleaned up
    // Both ways: a cookie of the marketplace's session, set or removed. From
    // the window, the helper is to hold it; from a helper, the marketplace
    // has set it.
    Cookie,
    // From the helper.
    Hello,        // the engine is ready; version
    Complete,     // the load of id is complete; its snapshot
    Failed,       // the load of id failed, was refused, gave up, or was stopped
    Leaving,      // the helper ends of its own accord; why
    PageShown,    // the window's page has loaded a page (as often as it does); its snapshot
    WindowClosed, // the person has closed the window
};

struct Message {
    Kind kind = Kind::Hello;
    quint64 id = 0;
    QUrl address;               // Navigate
    qint32 milliseconds = 0;    // PageLimit
    quint32 version = kVersion; // Hello
    DocumentSnapshot snapshot;  // Complete, PageShown
    QString reason;             // Leaving
    SessionCookie cookie;       // Cookie
    bool removed = false;       // Cookie: it is gone rather than set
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
