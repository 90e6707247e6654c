// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "lookup/marketplacesession.h"

#include <QTest>

class TstMarketplaceSession : public QObject {
    Q_OBJECT
private slots:
    void keeps_data();
    void keeps();
    void updates_data();
    void updates();
    void staysSmall();
};

namespace {

// The default domain is the marketplace's with a leading dot, and the default path is "/". The
// name and value are copied in as raw bytes.
SessionCookie cookie(const char *name, const char *value, const QString &domain = ".taobao.com",
                     const QString &path = "/")
{
    SessionCookie c;
    c.name = name;
    c.value = value;
    c.domain = domain;
    c.path = path;
    return c;
}

// name=value@domain for each cookie, oldest first.
QString described(const QList<SessionCookie> &cookies)
{
    QStringList all;
    for (const SessionCookie &c : cookies)
        all << QString::fromLatin1(c.name + '=' + c.value) + u'@' + c.domain;
    return all.join(u' ');
}

} // namespace

Q_DECLARE_METATYPE(SessionCookie)

void TstMarketplaceSession::keeps_data()
{
    QTest::addColumn<SessionCookie>("cookie");
    QTest::addColumn<bool>("kept");
    QTest::newRow("the marketplace's domain") << cookie("cookie2", "a") << true;
    // A host-only domain, without a leading dot, is kept when the host is the marketplace's.
    QTest::newRow("one of its hosts alone") << cookie("x5sec", "a", "rate.taobao.com") << true;
    QTest::newRow("the domain without its dot") << cookie("a", "b", "taobao.com") << true;
    // Domains compare by their labels: a plain text suffix test would accept ".nottaobao.com" on
    // the next row.
    QTest::newRow("a look-alike domain") << cookie("a", "b", ".taobao.com.evil.example") << false;
    QTest::newRow("a domain that ends alike") << cookie("a", "b", ".nottaobao.com") << false;
    QTest::newRow("another site") << cookie("a", "b", ".example.com") << false;
    QTest::newRow("no domain") << cookie("a", "b", QString()) << false;
    QTest::newRow("no name") << cookie("", "b") << false;
    // A one-byte name with a 4095-byte value is kept; one more byte of value and the cookie is
    // dropped.
    QTest::newRow("as large as a browser keeps")
        << cookie("a", QByteArray(4095, 'v').constData()) << true;
    QTest::newRow("larger") << cookie("a", QByteArray(4096, 'v').constData()) << false;
}

// Only the marketplace's cookies, of a size a browser would keep, join the
// session: a helper that a page has subverted can put nothing else there.
void TstMarketplaceSession::keeps()
{
    QFETCH(SessionCookie, cookie);
    QFETCH(bool, kept);
    MarketplaceSession session;
    // The second argument false means set, not remove.
    session.update(cookie, false);
    QCOMPARE(session.cookies().size(), kept ? 1 : 0);
}

void TstMarketplaceSession::updates_data()
{
    // A leading '+' sets the cookie and a leading '-' removes it. The kept column is what
    // described returns afterwards.
    QTest::addColumn<QStringList>("said"); // "+name=value@domain" set, "-name@domain" removed
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("changes"); // heard by the other helpers
    QTest::newRow("set") << QStringList{"+a=1@.taobao.com"} << "a=1@.taobao.com" << 1;
    // Setting a cookie exactly as it already is does not emit changed.
    QTest::newRow("set again as it was: no news")
        << QStringList{"+a=1@.taobao.com", "+a=1@.taobao.com"} << "a=1@.taobao.com" << 1;
    // Replacing a value keeps the cookie's place, so a stays before b, and each of the three sets
    // counts as a change.
    QTest::newRow("a new value replaces the old in its place")
        << QStringList{"+a=1@.taobao.com", "+b=2@.taobao.com", "+a=3@.taobao.com"}
        << "a=3@.taobao.com b=2@.taobao.com" << 3;
    // A cookie is known by its name and domain together.
    QTest::newRow("the same name on another domain is another cookie")
        << QStringList{"+a=1@.taobao.com", "+a=2@rate.taobao.com"}
        << "a=1@.taobao.com a=2@rate.taobao.com" << 2;
    QTest::newRow("removed") << QStringList{"+a=1@.taobao.com", "-a@.taobao.com"} << "" << 2;
    QTest::newRow("removing what is not there: no news")
        << QStringList{"-a@.taobao.com"} << "" << 0;
}

void TstMarketplaceSession::updates()
{
    QFETCH(QStringList, said);
    QFETCH(QString, kept);
    QFETCH(int, changes);
    MarketplaceSession session;
    int heard = 0;
    // Each emission of changed adds one to heard, and that total is compared with the changes
    // column.
    connect(&session, &MarketplaceSession::changed, this, [&] { ++heard; });
    for (const QString &line : said) {
        // mid(1) drops the sign, and the part before '@' is "name=value". For a removal the value
        // comes out empty.
        const QString nameValue = line.mid(1).section(u'@', 0, 0);
        const SessionCookie c =
            cookie(nameValue.section(u'=', 0, 0).toLatin1().constData(),
                   nameValue.section(u'=', 1).toLatin1().constData(), line.section(u'@', 1));
        session.update(c, line.startsWith(u'-'), this);
    }
    QCOMPARE(described(session.cookies()), kept);
    QCOMPARE(heard, changes);
}

// However many cookies a helper sends, the session keeps the newest a
// browser would keep.
void TstMarketplaceSession::staysSmall()
{
    MarketplaceSession session;
    // Every name sent is new, so the session receives 20 more cookies than it keeps.
    const int sent = MarketplaceSession::kMostCookies + 20;
    for (int i = 0; i < sent; ++i)
        session.update(cookie(QByteArray::number(i).constData(), "v"), false);
    const QList<SessionCookie> kept = session.cookies();
    QCOMPARE(kept.size(), MarketplaceSession::kMostCookies);
    // The 20 oldest, named 0 to 19, are dropped. The list stays oldest first, so it starts at "20"
    // and ends with the newest, sent - 1.
    QCOMPARE(kept.first().name, QByteArray::number(20));
    QCOMPARE(kept.last().name, QByteArray::number(sent - 1));
}

QTEST_APPLESS_MAIN(TstMarketplaceSession)
#include "tst_marketplacesession.moc"
