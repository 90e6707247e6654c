// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "protocol/engineprotocol.h"

#include <QDataStream>
#include <QTest>
#include <QtEndian>

using namespace EngineProtocol;

// Registers Message so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(EngineProtocol::Message)

class TstEngineProtocol : public QObject {
    Q_OBJECT
private slots:
    void eachMessageArrivesWhole_data();
    void eachMessageArrivesWhole();
    void brokenStreams_data();
    void brokenStreams();
};

namespace {

// Only kind and id are set and every other field keeps its default, so each row changes just the
// fields it tests.
Message message(Kind kind, quint64 id)
{
    Message m;
    m.kind = kind;
    m.id = id;
    return m;
}

// What a message says, field by field, for comparing two.
QString described(const Message &m)
{
    const DocumentSnapshot &s = m.snapshot;
    // The link count is listed beside the joined links because joining cannot tell an empty list
    // from a list holding one empty string.
    return QStringList{
        QString::number(int(m.kind)),
        QString::number(m.id),
        m.address.toString(),
        QString::number(m.milliseconds),
        QString::number(m.version),
        m.reason,
        QStringLiteral("%1%2%3").arg(s.hasDocument).arg(s.hasBody).arg(s.hasPasswordField),
        s.address.toString(),
        s.bodyText,
        s.linkHrefs.join(u'\n'),
        s.anchorTexts.join(u'\n'),
        QString::number(s.linkHrefs.size()),
        s.frameAddresses.join(u'\n'),
        QString::fromLatin1(m.cookie.name + '=' + m.cookie.value),
        QStringLiteral("%1 %2 %3 %4%5%6%7")
            .arg(m.cookie.domain, m.cookie.path)
            .arg(m.cookie.expires)
            .arg(m.cookie.secure)
            .arg(m.cookie.httpOnly)
            .arg(m.cookie.sameSite)
            .arg(m.removed)}
        .join(u'|');
}

} // namespace

void TstEngineProtocol::eachMessageArrivesWhole_data()
{
    QTest::addColumn<Message>("sent");
    Message navigate = message(Kind::Navigate, 7);
    navigate.address = QUrl(QStringLiteral("http://shopsearch.taobao.com/browse/"
                                           "shop_search.htm?q=%E5%BA%97%26%23"));
    Message limit = message(Kind::PageLimit, 0);
    limit.milliseconds = 30000;
    Message hello = message(Kind::Hello, 0);
    // An id wider than 32 bits checks that the whole 64-bit id survives the trip.
    Message complete = message(Kind::Complete, 0xFFFFFFFFFFull);
    complete.snapshot.hasDocument = true;
    complete.snapshot.hasBody = true;
    complete.snapshot.address = QUrl(QStringLiteral("http://rate.taobao.com/user-rate-a.htm"));
    // Blanks at the ends are the page's: a year marker may end its last line.
    complete.snapshot.bodyText =
        QStringLiteral(" 卖家信用: 12\r\n虚拟商品交易 😀 \u0000 开店时间：\n");
    // An empty link and an empty anchor text must come back as entries and not be dropped, so the
    // lengths of the lists are kept.
    complete.snapshot.linkHrefs = {QStringLiteral("http://shop1.taobao.com/"), QString()};
    complete.snapshot.anchorTexts = {QStringLiteral("关闭"), QString(),
                                     QStringLiteral("来自买家的评价")};
    Message many = message(Kind::Complete, 9);
    many.snapshot.hasDocument = true;
    // 40,000 links and two million characters (4 MB in UTF-16) make a frame far larger than one
    // read, so the reader has to put it together from many pieces.
    for (int i = 0; i < 40000; ++i)
        many.snapshot.linkHrefs << QStringLiteral("http://item.taobao.com/item.htm?id=%1").arg(i);
    many.snapshot.bodyText = QString(2 * 1024 * 1024, QChar(u'店'));
    Message empty = message(Kind::Complete, 3); // a document that went away: all empty
    Message leaving = message(Kind::Leaving, 0);
    leaving.reason = QStringLiteral("the window said something unreadable\n");
    QTest::newRow("navigate") << navigate;
    QTest::newRow("stop") << message(Kind::Stop, 8);
    QTest::newRow("lookup over") << message(Kind::LookupOver, 0);
    QTest::newRow("page limit") << limit;
    QTest::newRow("hello") << hello;
    QTest::newRow("complete") << complete;
    QTest::newRow("complete, 4 MB of text and 40,000 links") << many;
    QTest::newRow("complete, an empty document") << empty;
    QTest::newRow("failed") << message(Kind::Failed, 8);
    QTest::newRow("leaving") << leaving;
    // The session, both ways.
    Message cookie = message(Kind::Cookie, 0);
    cookie.cookie.name = "cookie2";
    // The length 9 is given so that the NUL and the byte after it are kept. The value also holds
    // ';', '=' and 0xFF, all of which must pass as raw bytes.
    cookie.cookie.value = QByteArray("1a2b;=\0\xff", 9);
    cookie.cookie.domain = QStringLiteral(".taobao.com");
    cookie.cookie.path = QStringLiteral("/");
    cookie.cookie.expires = 1893456000000;
    cookie.cookie.secure = true;
    cookie.cookie.httpOnly = true;
    cookie.cookie.sameSite = 2;
    // This copy differs only in removed, the field that the broken-stream row drops when it chops
    // the last byte.
    Message removed = cookie;
    removed.removed = true;
    QTest::newRow("a cookie set") << cookie;
    QTest::newRow("a cookie removed") << removed;
    // The person's window.
    Message shown = message(Kind::PageShown, 4);
    // Reuses complete's snapshot and adds a password field and two frame addresses, one of them
    // empty.
    shown.snapshot = complete.snapshot;
    shown.snapshot.hasPasswordField = true;
    shown.snapshot.frameAddresses = {QStringLiteral("https://login.taobao.com/mini.htm"),
                                     QString()};
    QTest::newRow("a page shown in the window, a password field and frames") << shown;
    QTest::newRow("the window closed") << message(Kind::WindowClosed, 4);
}

// A message arrives as it was sent, however the pipe cuts its bytes: whole,
// a byte at a time, or with the next message's first bytes.
void TstEngineProtocol::eachMessageArrivesWhole()
{
    QFETCH(Message, sent);
    // Encode gives the whole frame with its length prefix; the broken-stream rows use mid(4) to
    // strip that prefix and get the payload.
    const QByteArray frame = Encode(sent);
    const QByteArray next = Encode(message(Kind::Failed, 1));
    // Large frames are cut into 64 KiB pieces so that the 4 MB row stays quick, while small frames
    // go one byte at a time.
    const qsizetype step = frame.size() > 4096 ? 65536 : 1;
    // There are three cuts: both frames at once, step-sized pieces, and the whole frame plus three
    // bytes of the next. The last cut makes the first feed end inside the next frame's four-byte
    // length.
    for (const qsizetype cut : {frame.size() + next.size(), step, frame.size() + 3}) {
        Reader reader;
        QList<Message> got;
        const QByteArray both = frame + next;
        for (qsizetype at = 0; at < both.size(); at += cut)
            QVERIFY(reader.feed(both.mid(at, cut), &got));
        QCOMPARE(got.size(), 2);
        QCOMPARE(described(got[0]), described(sent));
        // The second message must come out too, so a reader that drops the bytes that follow a
        // message fails here.
        QCOMPARE(described(got[1]), described(message(Kind::Failed, 1)));
    }
}

void TstEngineProtocol::brokenStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Builds a frame by hand, a four-byte big-endian length and then the payload, so rows can send
    // payloads that Encode never makes.
    const auto framed = [](const QByteArray &payload) {
        QByteArray length(4, Qt::Uninitialized);
        qToBigEndian(quint32(payload.size()), length.data());
        return length + payload;
    };
    const QByteArray failed = Encode(message(Kind::Failed, 5));
    QByteArray tooLarge(4, Qt::Uninitialized);
    // Only the length is sent, so the reader has to refuse on the length alone, without waiting
    // for a body.
    qToBigEndian(kLargestFrame + 1, tooLarge.data());
    QTest::newRow("a frame larger than any message") << tooLarge;
    // Per these rows, a payload begins with a kind byte and an eight-byte id. 0x7f is no kind, and
    // neither is 0.
    QTest::newRow("an unknown kind") << framed(QByteArray(1, '\x7f') + QByteArray(8, '\0'));
    QTest::newRow("kind 0") << framed(QByteArray(9, '\0'));
    // failed.mid(4, 5) keeps the kind byte and only four of the id's eight bytes.
    QTest::newRow("a message cut short") << framed(failed.mid(4, 5));
    // One spare zero byte after a whole message: leftover bytes inside a frame break the stream.
    QTest::newRow("more than one message in a frame")
        << framed(failed.mid(4) + QByteArray(1, '\0'));
    QTest::newRow("an empty frame") << framed(QByteArray());
    QTest::newRow("a navigate without its address")
        << framed(QByteArray(1, char(Kind::Navigate)) + QByteArray(8, '\0'));
    // A page whose links are said to be more than its frame could hold: the
    // window would make room for them all before reading one.
    QByteArray boasting;
    QDataStream out(&boasting, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The fields are written the way a Complete payload begins here: kind, id, two flags, an
    // address and the body text. Then comes a link count of 0xFFFFFFF0 with no links behind it.
    out << quint8(Kind::Complete) << quint64(1) << true << true << QUrl() << QString()
        << quint32(0xFFFFFFF0);
    QTest::newRow("a page with four thousand million links, said in a few bytes")
        << framed(boasting);
    // chopped(1) takes off the last byte, the removed flag, and leaves the cookie whole otherwise.
    QTest::newRow("a cookie without whether it is removed")
        << framed(Encode(message(Kind::Cookie, 0)).mid(4).chopped(1));
}

// A stream that does not read as messages ends the conversation: nothing of
// it or after it is taken.
void TstEngineProtocol::brokenStreams()
{
    QFETCH(QByteArray, bytes);
    Reader reader;
    QList<Message> got;
    // The valid message appended after the bad bytes must not come out either.
    QVERIFY(!reader.feed(bytes + Encode(message(Kind::Failed, 2)), &got));
    QVERIFY(got.isEmpty());
    QVERIFY(reader.broken());
    // A broken reader stays broken, so a later message that is whole is refused too.
    QVERIFY(!reader.feed(Encode(message(Kind::Failed, 3)), &got));
    QVERIFY(got.isEmpty());
}

QTEST_APPLESS_MAIN(TstEngineProtocol)
#include "tst_engineprotocol.moc"
