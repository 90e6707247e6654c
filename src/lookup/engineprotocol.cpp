// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "engineprotocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace EngineProtocol {

namespace {

// The stream format is pinned, so that the two ends agree whatever Qt each
// was built with.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// write and read must name the same fields in the same order, or every later field of a Complete
// message is misread.
void write(QDataStream &out, const DocumentSnapshot &s)
{
    out << s.hasDocument << s.hasBody << s.loadFailed << s.engineMissing << s.address << s.bodyText
        << s.linkHrefs << s.anchorTexts;
}

void read(QDataStream &in, DocumentSnapshot &s)
{
    in >> s.hasDocument >> s.hasBody >> s.loadFailed >> s.engineMissing >> s.address >>
        s.bodyText >> s.linkHrefs >> s.anchorTexts;
}

// The kind byte is cast unchecked; a value outside the enum reaches the default case and fails the
// decode.
bool decode(const QByteArray &payload, Message *m)
{
    QDataStream in(payload);
    in.setVersion(kStreamVersion);
    quint8 kind = 0;
    in >> kind >> m->id;
    m->kind = Kind(kind);
    switch (m->kind) {
    case Kind::Navigate:
        in >> m->address;
        break;
    case Kind::PageLimit:
        in >> m->milliseconds;
        break;
    case Kind::Hello:
        in >> m->version;
        break;
    case Kind::Complete:
        read(in, m->snapshot);
        break;
    case Kind::Gone:
        in >> m->reason;
        break;
    case Kind::Stop:
    case Kind::Rest:
    case Kind::Failed:
        break;
    default:
        return false;
    }
    // Exactly one message, read whole.
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

// The payload is built first so that its size can prefix it: a Stop is one kind byte and an
// eight-byte id, a 9-byte payload in a 13-byte frame.
QByteArray Encode(const Message &m)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << quint8(m.kind) << m.id;
    switch (m.kind) {
    case Kind::Navigate:
        out << m.address;
        break;
    case Kind::PageLimit:
        out << m.milliseconds;
        break;
    case Kind::Hello:
        out << m.version;
        break;
    case Kind::Complete:
        write(out, m.snapshot);
        break;
    case Kind::Gone:
        out << m.reason;
        break;
    case Kind::Stop:
    case Kind::Rest:
    case Kind::Failed:
        break;
    }
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

// at counts the bytes taken in this call; a frame not yet whole, such as 6 bytes of a 13-byte
// frame, stops the loop and waits in the buffer for the next feed.
bool Reader::feed(const QByteArray &bytes, QList<Message> *messages)
{
    if (m_broken)
        return false;
    m_buffer += bytes;
    qsizetype at = 0;
    while (m_buffer.size() - at >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + at);
        // The length is checked before any wait for the frame's body, so a bad length breaks the
        // stream at once rather than leaving the buffer to fill toward it.
        if (length > kLargestFrame) {
            m_broken = true;
            break;
        }
        if (m_buffer.size() - at - 4 < qsizetype(length))
            break;
        Message m;
        if (!decode(m_buffer.mid(at + 4, length), &m)) {
            m_broken = true;
            break;
        }
        messages->append(std::move(m));
        at += 4 + length;
    }
    // Messages decoded before a break stay in the list; once broken, the unread rest is dropped
    // and later feeds return false at once.
    m_buffer.remove(0, at);
    if (m_broken)
        m_buffer.clear();
    return !m_broken;
}

} // namespace EngineProtocol
