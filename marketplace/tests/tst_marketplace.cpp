// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "marketclient.h"
#include "marketplace/marketplace.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSslSocket>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

// Lets QtTest data columns hold a whole SampleShop, so walkEveryShop and itemsAndShortLinks can
// add one per row and take it back out with QFETCH.
Q_DECLARE_METATYPE(SampleShop)

class TestMarketplace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void dataFileIsReadWhole();
    // Each slot ending in _data fills the table for the slot of the same name, and QtTest runs
    // that slot once for every row, with init before each run.
    void walkEveryShop_data();
    void walkEveryShop();
    void itemsAndShortLinks_data();
    void itemsAndShortLinks();
    void logInForm_data();
    void logInForm();
    void everyPageNeedsASession();
    void queryIsRecordedExactly_data();
    void queryIsRecordedExactly();
    void pagesAreGbk_data();
    void pagesAreGbk();
    void keepAliveServesSeveralRequests();
    void unknownAddressesGet404_data();
    void unknownAddressesGet404();
    void delayedAnswersKeepTheirOrder();
    void connectOpensHttpsTunnel_data();
    void connectOpensHttpsTunnel();
    void heavyPagesReadTheSame_data();
    void heavyPagesReadTheSame();
    void farNetworkCarriesEveryByte_data();
    void farNetworkCarriesEveryByte();

private:
    // Every fetch goes through the one shared client with the default empty form, so a GET, and
    // carries whatever cookies earlier answers in the same test gave it, such as a log-in's.
    Page get(const QString &url) { return m_client->get(url); }
    // The log-in host's form sent as a person fills it in: the answer.
    Page logIn(const QString &redirect, const QString &account = QStringLiteral("lumora_demo"),
               const QString &password = QStringLiteral("lumora123"), bool slider = true);

    // One marketplace serves the whole run; the tests that need a delay or a far network start a
    // Marketplace of their own rather than change this one.
    Marketplace m_market;
    // Made in initTestCase only after listen has chosen the port, because MarketClient reads the
    // port once, in its constructor, to point its proxy at it.
    std::unique_ptr<MarketClient> m_client;
};

void TestMarketplace::initTestCase()
{
    // A port of 0 after listen would leave the client's proxy pointing nowhere, so both checks
    // come before the client is made.
    QVERIFY(m_market.listen());
    QVERIFY(m_market.port() != 0);
    m_client = std::make_unique<MarketClient>(m_market);
}

void TestMarketplace::init()
{
    // Runs before every row of every test: clearing the queries lets each test compare queries()
    // with its own searches alone; forgetting sessions keeps one row's log-in from opening a wall
    // in the next; the sign-in switch and page weight are turned off again because
    // everyPageNeedsASession and heavyPagesReadTheSame turn them on and leave them so.
    m_market.clearQueries();
    m_market.forgetSessions();
    m_market.setSignInRequired(false);
    m_market.setPageWeight(false);
}

void TestMarketplace::dataFileIsReadWhole()
{
    // The file is also read raw, so its entry count can be set against the parsed list: parse
    // skips unreadable entries with only a warning, and equal sizes show that none was skipped.
    QFile file(QStringLiteral(":/marketplace/shops.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray raw =
        QJsonDocument::fromJson(file.readAll())[QLatin1String("shops")].toArray();
    const QList<SampleShop> shops = Marketplace::sampleShops();
    QVERIFY(!raw.isEmpty());
    QCOMPARE(shops.size(), raw.size()); // no entry was skipped as unreadable
    // Nicks must differ across the whole file; shop ids must too, except that an empty id, a shop
    // the search does not find, may repeat.
    QSet<QString> nicks, ids;
    for (const SampleShop &shop : shops) {
        QVERIFY2(!nicks.contains(shop.nick), qPrintable(shop.nick));
        QVERIFY2(shop.shopId.isEmpty() || !ids.contains(shop.shopId), qPrintable(shop.shopId));
        nicks << shop.nick;
        ids << shop.shopId;
    }
}

void TestMarketplace::walkEveryShop_data()
{
    QTest::addColumn<SampleShop>("shop");
    // One row per sample shop, named by its kind as the data file writes it and its nick, so a
    // failure names the shop.
    for (const SampleShop &shop : Marketplace::sampleShops())
        QTest::newRow(qPrintable(shop.kindName + QLatin1Char(' ') + shop.nick)) << shop;
    // A name outside the data file, which the search must report as not found; its id stays empty,
    // so itemsAndShortLinks, which reuses this table, expects fewer than two item ids for it.
    SampleShop unlisted;
    unlisted.nick = QStringLiteral("从来没有开过店的人");
    unlisted.kind = SampleShop::Kind::NotFound;
    QTest::newRow("unlisted name") << unlisted;
}

// Goes from the search page to the rating page the way the client does, and checks that
// each shop stops where its kind says and that a rating page shows what `expect` promises.
void TestMarketplace::walkEveryShop()
{
    QFETCH(SampleShop, shop);
    using Kind = SampleShop::Kind;

    const Page search = get(searchUrl(shop.nick));
    QCOMPARE(search.status, 200);
    // init emptied the query list, so exactly one entry, equal to the nick as typed, shows that
    // the search recorded this request once and decoded it whole.
    QCOMPARE(m_market.queries(), QStringList{shop.nick});
    QCOMPARE(search.text.contains(QStringLiteral("没有找到")), shop.kind == Kind::NotFound);
    const QString front = shopLink(search.text);
    // Both kinds end here without a front page link: NotFound says so on the page, NoShopLink
    // lists the shop without the link.
    if (shop.kind == Kind::NotFound || shop.kind == Kind::NoShopLink) {
        QCOMPARE(front, QString());
        return;
    }
    QCOMPARE(front, shop.shopUrl());

    // The hanging page is fetched through network() directly, not through get, which would wait
    // its five seconds and then read a partial body; here the reply must still be open to be
    // inspected.
    if (shop.kind == Kind::Hang) {
        QNetworkReply *reply = m_client->network().get(QNetworkRequest(QUrl(front)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The page starts, and stops short of the length it promised: the
        // rest never comes.
        QVERIFY(QTest::qWaitFor([&] { return reply->bytesAvailable() > 0; }, 5000));
        QCOMPARE(finished.count(), 0);
        // The Content-Length the head promised against what has come: fewer bytes than promised,
        // with finished never emitted, shows the body stopped short. A missing header reads as 0
        // and fails the check.
        const qint64 promised = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        QVERIFY(reply->bytesAvailable() < promised);
        // Abort ends a reply that would otherwise stay open; deleteLater frees it once control
        // returns to the event loop.
        reply->abort();
        reply->deleteLater();
        return;
    }
    if (shop.kind == Kind::LogInRedirect) {
        // The front page sends a stranger to sign in, and the log-in host
        // sends it back once it has.
        const Page redirect = get(front);
        QCOMPARE(redirect.status, 302);
        QCOMPARE(redirect.location, "http://login.taobao.com/member/login.jhtml?redirectURL=" +
                                        QUrl::toPercentEncoding(front));
        QVERIFY(get(QString::fromUtf8(redirect.location)).text.contains(u"type=\"password\""));
        // Signing in with the front page as redirectURL answers with a redirect back to it, and
        // the session that sign-in leaves lets the next get of the front page answer 200.
        const Page back = logIn(front);
        QCOMPARE(back.status, 302);
        QCOMPARE(back.location, front.toUtf8());
    }
    const Page shopPage = get(front);
    QCOMPARE(shopPage.status, 200);
    QString rating = rateLink(shopPage.text, QUrl(front));
    if (shop.kind == Kind::NoRateLink) {
        QCOMPARE(rating, QString());
        return;
    }
    QCOMPARE(rating, shop.ratingUrl());

    // The client follows no redirect by itself, so the loop is walked by hand: the first hop leads
    // somewhere else, the second straight back to the rating address, which is enough to show the
    // circle.
    if (shop.kind == Kind::RedirectLoop) {
        const Page first = get(rating);
        QCOMPARE(first.status, 302);
        QVERIFY(first.location != rating.toUtf8());
        const Page second = get(QString::fromUtf8(first.location));
        QCOMPARE(second.status, 302);
        QCOMPARE(second.location, rating.toUtf8());
        return;
    }
    // The walls at the rating step: a log-in page in its place, which sends
    // the browser back once signed in; a check whose slider, dragged to the
    // end, sends it back.
    if (shop.kind == Kind::LogInPage) {
        const Page wall = get(rating);
        QCOMPARE(wall.status, 200);
        QVERIFY(wall.text.contains(u"type=\"password\""));
        QVERIFY(!wall.text.contains(QStringLiteral("卖家信用")));
        // The log-in page stands at the rating address itself; signing in with that address as
        // redirectURL sends the browser back to it.
        QCOMPARE(logIn(rating).location, rating.toUtf8());
    } else if (shop.kind == Kind::SliderCheck) {
        const Page wall = get(rating);
        QCOMPARE(wall.status, 302);
        // The slider check sends the visitor to the punish page, which shows the slider; posting
        // url= with the rating address to the slide address passes it and answers with a redirect
        // back.
        QVERIFY(wall.location.contains("/_____tmd_____/punish?"));
        const Page check = get(QString::fromUtf8(wall.location));
        QVERIFY(check.text.contains(QStringLiteral("请按住滑块，拖动到最右边")));
        const Page passed =
            m_client->get(QStringLiteral("http://rate.taobao.com/_____tmd_____/slide"),
                          "url=" + QUrl::toPercentEncoding(rating));
        QCOMPARE(passed.location, rating.toUtf8());
    }
    // Past any wall, every kind left answers the rating address with 200, EmptyRating included,
    // whose body is empty.
    const Page ratingPage = get(rating);
    QCOMPARE(ratingPage.status, 200);
    if (shop.kind == Kind::EmptyRating) {
        QCOMPARE(ratingPage.body, QByteArray());
        return;
    }
    checkRatingFacts(shop, ratingPage.text);
}

void TestMarketplace::itemsAndShortLinks_data()
{
    walkEveryShop_data();
}

// Each shop's items have a page in today's form, whose links to the shop are
// protocol-relative, with a query and without the final slash; the seller
// is named twice, unless the item names none; a recommended shop comes
// first, look-alikes of another site ahead of the shop's own. An item off
// the shelf says so and links no shop. The short link of each leads to its
// page, with the share's tracking.
void TestMarketplace::itemsAndShortLinks()
{
    QFETCH(SampleShop, shop);
    using ItemKind = SampleShop::ItemKind;
    // A shop with an id has at least two items, the two the header says follow its id; a shop
    // without one has fewer.
    QCOMPARE(shop.itemIds().size() >= 2, !shop.shopId.isEmpty());
    for (const QString &id : shop.itemIds()) {
        // item gives a Normal item with no id when the id is unknown, so kind.kind is Normal for
        // any id the shop does not list.
        const SampleShop::Item kind = shop.item(id);
        // The short link answers 302 to the item's page with the share's tracking appended by "&",
        // since itemUrl already carries its ?id= query.
        const Page share = get(SampleShop::shareUrl(id));
        QCOMPARE(share.status, 302);
        QCOMPARE(share.location,
                 (SampleShop::itemUrl(id) + "&ut_sk=1.share&sourceType=item").toUtf8());
        QVERIFY(shop.shareText(id).contains(SampleShop::shareUrl(id) + u'?'));
        // The app's code share carries an 11-character code of letters and digits between two ￥
        // signs.
        QVERIFY(QRegularExpression(QStringLiteral("￥[A-Za-z0-9]{11}￥"))
                    .match(shop.codeShareText(id))
                    .hasMatch());
        const QUrl address(QString::fromUtf8(share.location));
        const Page item = get(address.toString());
        QCOMPARE(item.status, 200);
        const bool gone = kind.kind == ItemKind::Gone;
        QCOMPARE(item.text.contains(QStringLiteral("已下架")), gone);
        // The shop link in today's form: protocol-relative, no final slash, an spm query; for shop
        // id 123 the page must contain href="//shop123.taobao.com?spm=, unless the item is gone.
        const QString own = QStringLiteral("href=\"//shop%1.taobao.com?spm=").arg(shop.shopId);
        QCOMPARE(item.text.contains(own), !gone);
        // Only read for a Recommends item; for the others recommends is empty and the value is
        // never compared.
        const QString recommended = Marketplace::sampleShop(kind.recommends).shopUrl();
        // Resolved against the item's own address, the protocol-relative link gains the page's
        // scheme and is rebuilt with a final slash, so it compares with shopUrl; a recommended
        // shop's link comes first on the page, so that one is found.
        QCOMPARE(shopLink(item.text, address), gone ? QString()
                                               : kind.kind == ItemKind::Recommends
                                                   ? recommended
                                                   : shop.shopUrl());
        // The seller is named in the header and in the shop's card, so twice, and not at all when
        // the item is gone or names none.
        QCOMPARE(item.text.count(QStringLiteral("掌柜：")),
                 gone || kind.kind == ItemKind::NoSeller ? 0 : 2);
        // When the shop link is absent, as on a gone item, indexOf gives -1, no position is below
        // it, and the comparison is false, matching the expectation.
        const qsizetype lookAlike = item.text.indexOf(QStringLiteral("evil.example"));
        QCOMPARE(lookAlike >= 0 && lookAlike < item.text.indexOf(own), shop.lookAlikes && !gone);
    }
    // An unknown short code and an id no shop has both get 404; the id is the shop id with 99
    // after it, e.g. "99" alone for the unlisted shop.
    QCOMPARE(get(QStringLiteral("http://m.tb.cn/h.unknown")).status, 404);
    QCOMPARE(get(SampleShop::itemUrl(shop.shopId + QStringLiteral("99"))).status, 404);
    if (shop.lookAlikes && !shop.rate.key.isEmpty()) {
        // The seller's announcement on the front page: rating links of
        // another site, ahead of the true one.
        const QString front = get(shop.shopUrl()).text;
        // hrefs gives links as written, unresolved, so the true one is looked up in the
        // protocol-relative form ratingLink returns.
        QVERIFY(hrefs(front).indexOf(
                    QStringLiteral("http://evil.example/rate.taobao.com/user-rate-%1.htm")
                        .arg(shop.rate.key)) < hrefs(front).indexOf(shop.ratingLink()));
    }
}

Page TestMarketplace::logIn(const QString &redirect, const QString &account,
                            const QString &password, bool slider)
{
    // The form as the log-in page posts it; nc_token is "passed" when the slider counts as dragged
    // and empty otherwise, and the client keeps any cookie the answer sets.
    return m_client->get(QStringLiteral("http://login.taobao.com/member/login.jhtml"),
                         "redirectURL=" + QUrl::toPercentEncoding(redirect) +
                             "&TPL_username=" + QUrl::toPercentEncoding(account) +
                             "&TPL_password=" + QUrl::toPercentEncoding(password) +
                             "&nc_token=" + (slider ? "passed" : ""));
}

void TestMarketplace::logInForm_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("slider");
    // An empty message means a sign-in, expected as a 302; any other message must appear on a page
    // answered with 200.
    QTest::addColumn<QString>("said"); // empty: signed in
    QTest::newRow("the sample account, the slider dragged") << "lumora_demo"
                                                            << "lumora123" << true << QString();
    QTest::newRow("a wrong password") << "lumora_demo"
                                      << "lumora" << true << QStringLiteral("账户名或密码不对");
    QTest::newRow("another account") << "someone"
                                     << "lumora123" << true << QStringLiteral("账户名或密码不对");
    QTest::newRow("the slider not dragged")
        << "lumora_demo"
        << "lumora123" << false << QStringLiteral("请先把滑块拖动到最右边");
}

// The log-in host signs in the sample account alone, with its slider
// dragged; anything else gets the page again, saying why, and no session.
void TestMarketplace::logInForm()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, slider);
    QFETCH(QString, said);
    // The shop named login_wall is looked up by nick; its rating address serves as the address to
    // return to after signing in.
    const SampleShop shop = Marketplace::sampleShop(QStringLiteral("login_wall"));
    const Page answer = logIn(shop.ratingUrl(), account, password, slider);
    QCOMPARE(answer.status, said.isEmpty() ? 302 : 200);
    if (!said.isEmpty())
        QVERIFY(answer.text.contains(said));
    // The rating page shows the credit only after a successful sign-in; init forgot the sessions,
    // so an earlier row's sign-in does not carry over.
    QCOMPARE(get(shop.ratingUrl()).text.contains(QStringLiteral("卖家信用")), said.isEmpty());
}

// With the switch on, every page of the walk needs a session: the search
// sends a stranger to sign in, and the log-in page sends it back.
void TestMarketplace::everyPageNeedsASession()
{
    // init turns the switch off again before the next test.
    m_market.setSignInRequired(true);
    const SampleShop shop = Marketplace::sampleShop(QStringLiteral("sunny_bags"));
    for (const QString &page : {searchUrl(shop.nick), shop.shopUrl(), shop.ratingUrl()}) {
        const Page stranger = get(page);
        QCOMPARE(stranger.status, 302);
        QVERIFY(stranger.location.startsWith("http://login.taobao.com/member/login.jhtml?"));
    }
    // One sign-in, returning to the search, is enough: after it the search lists the shop and the
    // rating page shows its facts.
    QCOMPARE(logIn(searchUrl(shop.nick)).location, searchUrl(shop.nick).toUtf8());
    QCOMPARE(shopLink(get(searchUrl(shop.nick)).text), shop.shopUrl());
    checkRatingFacts(shop, get(shop.ratingUrl()).text);
}

void TestMarketplace::queryIsRecordedExactly_data()
{
    // encoded goes into the address unchanged; decoded is what the marketplace must record as the
    // query.
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("reserved characters") << "%26%23%25%2B"
                                         << "&#%+";
    // A plus is kept as a plus and not read as a space, as a posted form would read it.
    QTest::newRow("literal plus") << "a+b"
                                  << "a+b";
    QTest::newRow("space") << "ghost%20shop"
                           << "ghost shop";
    QTest::newRow("chinese with ampersand")
        << "%E5%88%98%E8%AE%B0%26%E5%B0%8F%E9%93%BA" << QStringLiteral("刘记&小铺");
    QTest::newRow("outside the BMP") << "x%F0%9F%98%80y" << QStringLiteral("x\U0001F600y");
    // An empty query is still recorded, as one empty string rather than none.
    QTest::newRow("empty") << ""
                           << "";
}

void TestMarketplace::queryIsRecordedExactly()
{
    QFETCH(QString, encoded);
    QFETCH(QString, decoded);
    // Built by hand rather than with searchUrl, which would percent-encode the already encoded
    // text again, turning %26 into %2526.
    const Page page = get(QStringLiteral("http://shopsearch.taobao.com/browse/shop_search.htm?q=") +
                          encoded + QStringLiteral("&title=title&nick=nick&tab=3&s=0"));
    QCOMPARE(page.status, 200);
    QCOMPARE(m_market.queries(), QStringList{decoded});

    // The same list as another process sees it.
    const Page control = get(QStringLiteral("http://control.lumora.test/queries"));
    QCOMPARE(control.status, 200);
    QVERIFY(control.contentType.startsWith("application/json"));
    QCOMPARE(QJsonDocument::fromJson(control.body).array(), QJsonArray{decoded});
}

void TestMarketplace::pagesAreGbk_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("rating page") << Marketplace::sampleShops().first().ratingUrl()
                                 << QStringLiteral("卖家已提交保证金，加入消费者保障服务");
    QTest::newRow("nothing found") << searchUrl(QStringLiteral("不存在的掌柜"))
                                   << QStringLiteral("没有找到与“不存在的掌柜”相关的店铺");
    // GBK has no emoji, so the page carries it as a character reference.
    QTest::newRow("emoji in name")
        << searchUrl(QStringLiteral("笑脸\U0001F600杂货"))
        << QStringLiteral("掌柜：<a href=\"http://www.taobao.com/webww/ww.php?"
                          "nick=%E7%AC%91%E8%84%B8%F0%9F%98%80%E6%9D%82%E8%B4%A7\" "
                          "class=\"ww\">笑脸&#128512;杂货</a>");
}

void TestMarketplace::pagesAreGbk()
{
    QFETCH(QString, url);
    QFETCH(QString, phrase);
    const Page page = get(url);
    QCOMPARE(page.status, 200);
    QCOMPARE(page.contentType, QByteArray("text/html; charset=GBK"));
    QVERIFY(page.text.contains(QStringLiteral("<meta charset=\"gbk\">")));
    // The phrase's GBK bytes must be in the body and its UTF-8 bytes not, so the page is truly
    // GBK; decoded as GBK, the text contains the phrase again.
    QVERIFY(page.body.contains(gbk(phrase)));
    QVERIFY(!page.body.contains(phrase.toUtf8()));
    QVERIFY(page.text.contains(phrase));
}

void TestMarketplace::keepAliveServesSeveralRequests()
{
    // A raw socket, speaking the proxy's request form by hand, so the test decides the
    // Proxy-Connection header and can see the connection stay open between answers.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_market.port());
    QVERIFY(socket.waitForConnected(5000));

    // Bytes read past the end of one answer stay here for the next call, so an answer that arrives
    // early is not lost.
    QByteArray pending;
    // Reads one response; returns its head and puts its body in *body.
    const auto exchange = [&](const QByteArray &url, const QByteArray &connection,
                              QByteArray *body) {
        const QByteArray host = QUrl::fromEncoded(url).host().toLatin1();
        socket.write("GET " + url + " HTTP/1.1\r\nHost: " + host +
                     "\r\nProxy-Connection: " + connection + "\r\n\r\n");
        QByteArray head;
        const bool complete = QTest::qWaitFor(
            [&] {
                pending += socket.readAll();
                // The head ends at the first blank line and the body is Content-Length bytes after
                // it; with the head ending at 100 and a length of 50, it waits for 154 bytes, then
                // removes them. A missing length reads as 0, an empty body.
                const int end = pending.indexOf("\r\n\r\n");
                if (end < 0)
                    return false;
                head = pending.left(end);
                const int length = responseHeader(head, "content-length").toInt();
                if (pending.size() < end + 4 + length)
                    return false;
                *body = pending.mid(end + 4, length);
                pending.remove(0, end + 4 + length);
                return true;
            },
            5000);
        return complete ? head : QByteArray();
    };

    const SampleShop shop = Marketplace::sampleShops().first();
    QByteArray body;
    // Proxy-Connection: keep-alive asks the marketplace to keep the connection open after
    // answering.
    QByteArray head = exchange(searchUrl(shop.nick).toUtf8(), "keep-alive", &body);
    QVERIFY(head.startsWith("HTTP/1.1 200 "));
    QVERIFY(body.contains(shop.shopUrl().toUtf8()));

    head = exchange(shop.ratingUrl().toUtf8(), "keep-alive", &body);
    QVERIFY(head.startsWith("HTTP/1.1 200 "));
    QVERIFY(body.contains(gbk(QStringLiteral("卖家信用: "))));
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);

    // close asks for the connection to end after this answer; the 404 must say Connection: close
    // and the socket must then drop.
    head = exchange("http://shopsearch.taobao.com/favicon.ico", "close", &body);
    QVERIFY(head.startsWith("HTTP/1.1 404 "));
    QCOMPARE(responseHeader(head, "connection"), QByteArray("close"));
    QVERIFY(
        QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    // Nothing may follow the last answer, and only the search, not the rating page or the icon,
    // records a query.
    QCOMPARE(pending, QByteArray());
    QCOMPARE(m_market.queries(), QStringList{shop.nick});
}

void TestMarketplace::unknownAddressesGet404_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("unknown host") << "http://www.example.test/";
    QTest::newRow("search favicon") << "http://shopsearch.taobao.com/favicon.ico";
    // A shop host answers its front page alone: its icon and any other page get 404.
    QTest::newRow("shop favicon") << "http://shop57301122.taobao.com/favicon.ico";
    QTest::newRow("unknown shop") << "http://shop99999999.taobao.com/";
    QTest::newRow("shop subpage") << "http://shop57301122.taobao.com/index.htm";
    QTest::newRow("unknown rating key") << "http://rate.taobao.com/user-rate-NoSuchKey.htm";
    QTest::newRow("search elsewhere") << "http://shopsearch.taobao.com/search.htm?q=x";
    QTest::newRow("control elsewhere") << "http://control.lumora.test/";
}

void TestMarketplace::unknownAddressesGet404()
{
    QFETCH(QString, url);
    const Page page = get(url);
    QCOMPARE(page.status, 404);
    QVERIFY(page.text.contains(QStringLiteral("404 Not Found")));
    // None of these addresses records a query, the search host's other path included.
    QCOMPARE(m_market.queries(), QStringList());
}

// With a delay, requests sent one after another on one connection are still answered
// one after another, each whole.
void TestMarketplace::delayedAnswersKeepTheirOrder()
{
    // A marketplace of its own, so the delay does not touch the shared one.
    Marketplace slow;
    slow.setResponseDelay(100);
    QVERIFY(slow.listen());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, slow.port());
    QVERIFY(socket.waitForConnected(5000));
    const SampleShop shop = Marketplace::sampleShops().first();
    // All three requests are written before any answer comes; the middle one, an unknown path on
    // the search host, draws a 404.
    const QByteArray urls[] = {shop.ratingUrl().toUtf8(), "http://shopsearch.taobao.com/x",
                               shop.shopUrl().toUtf8()};
    for (const QByteArray &url : urls)
        socket.write("GET " + url +
                     " HTTP/1.1\r\nHost: " + QUrl::fromEncoded(url).host().toLatin1() + "\r\n\r\n");
    QByteArray all;
    // Waits for three status lines with the last answer ending in the page close every page is
    // expected to end with.
    QVERIFY(QTest::qWaitFor(
        [&] {
            all += socket.readAll();
            return all.count("HTTP/1.1 ") == 3 && all.endsWith("</html>\n");
        },
        10000));
    // Answers must come in request order: the rating page's credit first, then the 404, then the
    // front page's rating link.
    const qsizetype rating = all.indexOf(gbk(QStringLiteral("卖家信用: ")));
    const qsizetype missing = all.indexOf("HTTP/1.1 404 ");
    // Searched only from the 404 on, so the link found is the one in the third answer.
    const qsizetype front = all.indexOf(shop.ratingLink().toUtf8(), missing);
    QVERIFY(rating > 0);
    QVERIFY(missing > rating);
    QVERIFY(front > missing);
}

void TestMarketplace::connectOpensHttpsTunnel_data()
{
    QTest::addColumn<QByteArray>("authority");
    // 405 for a CONNECT to any authority but port 443, or with no port at all.
    QTest::addColumn<int>("status"); // of the CONNECT
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // in the page read through the tunnel
    const SampleShop shop = Marketplace::sampleShops().first();
    QTest::newRow("rating page") << QByteArray("rate.taobao.com:443") << 200
                                 << QUrl(shop.ratingUrl()).path()
                                 << QStringLiteral("卖家信用: ") + shop.rate.credit;
    QTest::newRow("shop front") << QByteArray("shop") + shop.shopId.toLatin1() + ".taobao.com:443"
                                << 200 << QStringLiteral("/") << shop.ratingLink();
    QTest::newRow("port 80 is no tunnel")
        << QByteArray("rate.taobao.com:80") << 405 << QString() << QString();
    QTest::newRow("no port") << QByteArray("rate.taobao.com") << 405 << QString() << QString();
}

// The browser's way to https pages: CONNECT, then TLS with the marketplace's own
// certificate, then ordinary requests in origin form through the tunnel.
void TestMarketplace::connectOpensHttpsTunnel()
{
    QFETCH(QByteArray, authority);
    QFETCH(int, status);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend here");

    QSslSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_market.port());
    QVERIFY(socket.waitForConnected(5000));
    // The CONNECT names the authority in both the request line and the Host header, as a browser
    // sends it.
    socket.write("CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n");
    QByteArray head;
    QVERIFY(QTest::qWaitFor(
        [&] {
            head += socket.readAll();
            return head.contains("\r\n\r\n");
        },
        20000)); // the first tunnel waits for its certificate to be made
    QVERIFY2(head.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), head.constData());
    // A refused tunnel is answered and then closed by the marketplace.
    if (status != 200) {
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                                5000));
        return;
    }

    // Self-signed for the marketplace's hosts: a client that checks it refuses it.
    const QString host = QString::fromLatin1(authority).section(QLatin1Char(':'), 0, 0);
    QList<QSslError> seen;
    // The errors are kept and then ignored so the handshake goes on; they are checked once
    // encrypted.
    connect(&socket, &QSslSocket::sslErrors, this, [&](const QList<QSslError> &errors) {
        seen = errors;
        socket.ignoreSslErrors();
    });
    socket.setPeerVerifyName(host);
    socket.startClientEncryption();
    // The server answers from this thread's event loop.
    QVERIFY(QTest::qWaitFor([&] { return socket.isEncrypted(); }, 10000));
    // The certificate must be reported self-signed and yet match the host asked for: the
    // marketplace makes one for each host it tunnels.
    QVERIFY(!seen.isEmpty());
    QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [](const QSslError &e) {
        return e.error() == QSslError::SelfSignedCertificate;
    }));
    QVERIFY(std::none_of(seen.cbegin(), seen.cend(), [](const QSslError &e) {
        return e.error() == QSslError::HostNameMismatch;
    }));

    // An origin-form request, path only, as a browser sends through a tunnel; Connection: close
    // makes the closed socket mark the answer's end.
    socket.write("GET " + path.toLatin1() + " HTTP/1.1\r\nHost: " + host.toLatin1() +
                 "\r\nConnection: close\r\n\r\n");
    QByteArray response;
    QVERIFY(QTest::qWaitFor(
        [&] {
            response += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000));
    QVERIFY2(response.startsWith("HTTP/1.1 200 "), response.left(200).constData());
    // expected is looked for in GBK bytes, as the page is sent.
    QVERIFY(response.contains(gbk(expected)));
}

void TestMarketplace::heavyPagesReadTheSame_data()
{
    QTest::addColumn<QString>("url");
    // The shop named sunny_bags and its first item give one row for each page of the walk and an
    // item page.
    const SampleShop shop = Marketplace::sampleShop(QStringLiteral("sunny_bags"));
    QTest::newRow("search") << searchUrl(shop.nick);
    QTest::newRow("shop front") << shop.shopUrl();
    QTest::newRow("rating page") << shop.ratingUrl();
    QTest::newRow("item") << SampleShop::itemUrl(shop.itemIds().first());
}

// A page of today's weight links and says what the light one does, and
// every piece of its weight is there to be loaded, as its own kind.
void TestMarketplace::heavyPagesReadTheSame()
{
    QFETCH(QString, url);
    const Page light = get(url);
    // init turns the weight off again before the next row.
    m_market.setPageWeight(true);
    const Page heavy = get(url);
    QCOMPARE(heavy.status, light.status);
    // The links and their texts must match one for one, so the client reads a heavy page as it
    // reads a light one.
    QCOMPARE(hrefs(heavy.text), hrefs(light.text));
    QCOMPARE(linkTexts(heavy.text), linkTexts(light.text));
    QVERIFY(heavy.body.size() > light.body.size());

    // Each protocol-relative src or href is a piece; it is fetched over http.
    static const QRegularExpression piece(QStringLiteral("(?:src|href)=\"(//[^\"]+)\""));
    QSet<QByteArray> kinds;
    int pieces = 0;
    for (const auto &m : piece.globalMatch(heavy.text)) {
        const QString address = QStringLiteral("http:") +
                                m.captured(1).replace(QLatin1String("&amp;"), QLatin1String("&"));
        // Addresses the light page already carries, such as an item's shop links, are not pieces
        // of the weight and are skipped.
        if (light.text.contains(m.captured(1)))
            continue;
        const Page p = get(address);
        QVERIFY2(p.status == 200, qPrintable(address));
        kinds << p.contentType;
        ++pieces;
    }
    // More than 50 pieces must load, and among their content types each of these four must appear.
    QVERIFY(pieces > 50);
    for (const char *kind : {"text/css", "application/javascript", "image/gif", "video/mp4"})
        QVERIFY2(kinds.contains(kind), kind);
}

void TestMarketplace::farNetworkCarriesEveryByte_data()
{
    QTest::addColumn<int>("connections");
    QTest::newRow("one connection, its answers one after another") << 1;
    QTest::newRow("three connections sharing the line") << 3;
}

// Paced out over a far network, each answer arrives whole and in its place,
// on every connection at once, and the line counts each byte it carried.
void TestMarketplace::farNetworkCarriesEveryByte()
{
    QFETCH(int, connections);
    const SampleShop shop = Marketplace::sampleShops().first();
    // A rating page, a video and a script: answers of different kinds and sizes for the paced line
    // to carry.
    const QStringList urls = {
        shop.ratingUrl(),
        QStringLiteral("http://cloud.video.taobao.com/play/u/1/p/1/e/6/t/1/a.mp4"),
        QStringLiteral("http://g.alicdn.com/tb/global/2.1.3/global-min.js")};
    QList<QByteArray> expected;
    // The same bodies fetched unpaced from the shared marketplace are what the far line must
    // deliver.
    for (const QString &url : urls)
        expected << get(url).body;

    Marketplace far;
    // A second marketplace paces its answers by the settings given to setNetwork.
    far.setNetwork({5, 8'000'000});
    QVERIFY(far.listen());
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < connections; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, far.port());
        QVERIFY(socket->waitForConnected(5000));
        // Each connection writes all three requests before reading anything, so its answers come
        // one after another.
        for (const QString &url : urls)
            socket->write("GET " + url.toLatin1() +
                          " HTTP/1.1\r\nHost: " + QUrl(url).host().toLatin1() + "\r\n\r\n");
        sockets.push_back(std::move(socket));
    }
    // Each connection's answers, cut by their lengths.
    QList<QByteArray> got(connections);
    // Takes its input by copy so cutting does not touch got; only whole bodies are returned, and
    // the first incomplete one ends the list, so a count of three means all have arrived.
    const auto bodies = [](QByteArray all) {
        QList<QByteArray> out;
        while (true) {
            const qsizetype end = all.indexOf("\r\n\r\n");
            if (end < 0)
                return out;
            const qsizetype length = responseHeader(all.left(end), "content-length").toLongLong();
            if (all.size() < end + 4 + length)
                return out;
            out << all.mid(end + 4, length);
            all.remove(0, end + 4 + length);
        }
    };
    QVERIFY(QTest::qWaitFor(
        [&] {
            bool all = true;
            for (int i = 0; i < connections; ++i) {
                got[i] += sockets[i]->readAll();
                all = all && bodies(got[i]).size() == urls.size();
            }
            return all;
        },
        30000));
    qint64 received = 0;
    for (const QByteArray &answers : std::as_const(got)) {
        // Every connection must hold the three bodies in request order, each equal to the unpaced
        // one.
        QCOMPARE(bodies(answers), expected);
        received += answers.size();
    }
    // The line's count must equal every byte received over all connections, heads included.
    QCOMPARE(far.bytesSent(), received);
}

// A main with a non-GUI application object, whose event loop the network and the qWaitFor calls
// run on.
QTEST_GUILESS_MAIN(TestMarketplace)
#include "tst_marketplace.moc"
