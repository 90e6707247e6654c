// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// What the window reads from a browser engine's helper, which a page may
// have subverted: any bytes at all. The reader takes the same messages
// however the pipe cuts the bytes, stops for good at the first that does
// not read, and every message it takes is one the window could have been
// sent. The session the window keeps of the cookies in them stays the
// marketplace's, and small.
//
// Input: the bytes of the pipe; the first byte says how large the pieces
// are that the pipe hands over (one byte to 256).

#include "fuzzsupport.h"
#include "protocol/engineprotocol.h"
#include "lookup/marketplacesession.h"

#include <QByteArray>
#include <QList>

using namespace EngineProtocol;

namespace {

// Everything a message says, as the protocol writes it.
QByteArray said(const Message &m)
{
    return Encode(m);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    Reader whole;
    QList<Message> taken;
    const bool wholeRead = whole.feed(bytes, &taken);
    FUZZ_CHECK(wholeRead == !whole.broken());

    Reader cut;
    QList<Message> takenCut;
    bool cutRead = true;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        cutRead = cut.feed(bytes.mid(at, piece), &takenCut) && cutRead;
    FUZZ_CHECK(cutRead == wholeRead);
    FUZZ_CHECK(takenCut.size() == taken.size());
    // Once broken, nothing more is read.
    if (!wholeRead) {
        QList<Message> after;
        FUZZ_CHECK(!whole.feed(Encode(Message()), &after) && after.isEmpty());
    }

    MarketplaceSession session;
    for (qsizetype i = 0; i < taken.size(); ++i) {
        // The same message, whatever the cut.
        FUZZ_CHECK(said(taken[i]) == said(takenCut[i]));
        // Written again, it reads as itself.
        Reader again;
        QList<Message> back;
        FUZZ_CHECK(again.feed(said(taken[i]), &back) && back.size() == 1);
        FUZZ_CHECK(said(back[0]) == said(taken[i]));
        if (taken[i].kind == Kind::Cookie)
            session.update(taken[i].cookie, taken[i].removed);
    }
    const QList<SessionCookie> kept = session.cookies();
    FUZZ_CHECK(kept.size() <= MarketplaceSession::kMostCookies);
    for (const SessionCookie &cookie : kept)
        FUZZ_CHECK(MarketplaceSession::Keeps(cookie));
    return 0;
}
