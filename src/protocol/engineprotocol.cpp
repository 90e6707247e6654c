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

// A list of texts as the helper sends it. The stream's own reading of a
// list makes room for as many entries as the list says it has, before it
// reads one: a helper that says four thousand million would cost the window
// a hundred gigabytes. Here each entry is read in turn, and a list says no
// more entries than its frame can hold (each takes four bytes at least),
// nor more than any page has links by far.
constexpr quint32 kLongestList = 1u << 22;

void readList(QDataStream &in, QStringList &list)
{
    list.clear();
    quint32 count = 0;
    in >> count;
    if (count > kLongestList || count > in.device()->bytesAvailable() / 4) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString entry;
        in >> entry;
        list.append(entry);
    }
}

// What a page holds. Whether it failed is the message's kind, not the page's.
void write(QDataStream &out, const DocumentSnapshot &s)
{
    out << s.hasDocument << s.hasBody << s.address << s.bodyText << s.linkHrefs << s.anchorTexts
        << s.hasPasswordField << s.frameAddresses;
}

void read(QDataStream &in, DocumentSnapshot &s)
{
    in >> s.hasDocument >> s.hasBody >> s.address >> s.bodyText;
    readList(in, s.linkHrefs);
    readList(in, s.anchorTexts);
    in >> s.hasPasswordField;
    readList(in, s.frameAddresses);
}

void write(QDataStream &out, const SessionCookie &c)
{
    out << c.name << c.value << c.domain << c.path << c.expires << c.secure << c.httpOnly
        << c.sameSite;
}

void read(QDataStream &in, SessionCookie &c)
{
    in >> c.name >> c.value >> c.domain >> c.path >> c.expires >> c.secure >> c.httpOnly >>
        c.sameSite;
}

// The fields of each kind, read or written alike.
template <typename Stream, typename M> bool fields(Stream &s, M &m)
{
    switch (m.kind) {
    case Kind::Navigate:
        s.stream(m.address);
        return true;
    case Kind::PageLimit:
        s.stream(m.milliseconds);
        return true;
    case Kind::Hello:
        s.stream(m.version);
        return true;
    case Kind::Complete:
    case Kind::PageShown:
        s.snapshot(m.snapshot);
        return true;
    case Kind::Leaving:
        s.stream(m.reason);
        return true;
    case Kind::Cookie:
        s.cookie(m.cookie);
        s.stream(m.removed);
        return true;
    case Kind::Stop:
    case Kind::LookupOver:
    case Kind::Failed:
    case Kind::WindowClosed:
        return true;
    }
    return false; // a kind that no end sends
}

struct Out {
    QDataStream &out;
    template <typename T> void stream(const T &v) { out << v; }
    void snapshot(const DocumentSnapshot &s) { write(out, s); }
    void cookie(const SessionCookie &c) { write(out, c); }
};

struct In {
    QDataStream &in;
    template <typename T> void stream(T &v) { in >> v; }
    void snapshot(DocumentSnapshot &s) { read(in, s); }
    void cookie(SessionCookie &c) { read(in, c); }
};

bool decode(const QByteArray &payload, Message *m)
{
    QDataStream in(payload);
    in.setVersion(kStreamVersion);
    quint8 kind = 0;
    in >> kind >> m->id;
    m->kind = Kind(kind);
    In reader{in};
    if (!fields(reader, *m))
        return false;
    // Exactly one message, read whole.
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

QByteArray Encode(const Message &m)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << quint8(m.kind) << m.id;
    Out writer{out};
    fields(writer, m);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

bool Reader::feed(const QByteArray &bytes, QList<Message> *messages)
{
    if (m_broken)
        return false;
    m_buffer += bytes;
    qsizetype at = 0;
    while (m_buffer.size() - at >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + at);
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
    m_buffer.remove(0, at);
    if (m_broken)
        m_buffer.clear();
    return !m_broken;
}

} // namespace EngineProtocol
