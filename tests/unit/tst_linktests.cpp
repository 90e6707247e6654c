// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "lookup/linktests.h"

#include <QTest>
#include <QUrlQuery>

using namespace Lookup;

// Each private slot is a QtTest test function, and a slot named X_data fills a table whose rows
// QtTest runs through X once each, with the columns read back by QFETCH.
class TstLinkTests : public QObject {
    Q_OBJECT
private slots:
    void shopLink_data();
    void shopLink();
    void ratingLink_data();
    void ratingLink();
    void marketplaceRatingLink_data();
    void marketplaceRatingLink();
    void shopFrontLink_data();
    void shopFrontLink();
    void shopkeepers_data();
    void shopkeepers();
    void onRatingHost_data();
    void onRatingHost();
    void firstLinkInDocumentOrder();
    void searchAddress_data();
    void searchAddress();
    void cleanShopName_data();
    void cleanShopName();
    void webAddress_data();
    void webAddress();
};

void TstLinkTests::shopLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isShop");
    QTest::newRow("shop front page") << "http://shop123456.taobao.com/" << true;
    QTest::newRow("digit then letters") << "http://shop1abc.taobao.com/" << true;
    QTest::newRow("shortest") << "http://shop1.taobao.com/" << true;
    QTest::newRow("path after the slash") << "http://shop123.taobao.com/index.htm" << false;
    QTest::newRow("query after the slash") << "http://shop123.taobao.com/?a=1" << false;
    QTest::newRow("no final slash") << "http://shop123.taobao.com" << false;
    QTest::newRow("letter after shop") << "http://shopsearch.taobao.com/" << false;
    QTest::newRow("search page itself")
        << "http://shopsearch.taobao.com/browse/shop_search.htm?q=a" << false;
    QTest::newRow("upper-case prefix") << "HTTP://shop123.taobao.com/" << false;
    QTest::newRow("upper-case suffix") << "http://shop123.TAOBAO.com/" << false;
    QTest::newRow("https") << "https://shop123.taobao.com/" << false;
    QTest::newRow("other domain") << "http://shop123.taobao.net/" << false;
    // The prefix alone is 11 UTF-16 units, with neither a digit nor the suffix after it, and it is
    // not a shop link.
    QTest::newRow("eleven units") << "http://shop" << false;
    QTest::newRow("empty") << "" << false;
    // This is the shortest accepted address: 11 units of prefix, 1 digit and 12 of ".taobao.com/",
    // 24 in all. The prefix check and the suffix check meet at the single digit.
    QTest::newRow("prefix and suffix overlap") << "http://shop1.taobao.com/" << true;
    // U+FF11 is a Unicode decimal digit outside ASCII, so a digit test with QChar::isDigit alone
    // would wrongly accept it.
    QTest::newRow("full-width digit") << QStringLiteral("http://shop１.taobao.com/") << false;
    // Together with the next row, this checks both ends of the accepted range '0' to '9'.
    QTest::newRow("digit 0") << "http://shop0.taobao.com/" << true;
    QTest::newRow("digit 9") << "http://shop9.taobao.com/" << true;
    QTest::newRow("a dash instead of the digit") << "http://shop-1.taobao.com/" << false;
    // ':' is the ASCII character right after '9', so this row catches an upper bound that is one
    // too far.
    QTest::newRow("a colon instead of the digit") << "http://shop:1.taobao.com/" << false;
    QTest::newRow("a blank after the final slash") << "http://shop1.taobao.com/ " << false;
}

// Only the yes-or-no answer for each address is compared.
void TstLinkTests::shopLink()
{
    QFETCH(QString, address);
    QFETCH(bool, isShop);
    QCOMPARE(IsShopLink(address), isShop);
}

// IsRatingLink is a case-sensitive search for "rate.taobao.com/user-rate" anywhere in the text,
// whatever the scheme or host. The query and javascript: rows pass on that text alone, so this
// test by itself must not decide what gets loaded.
void TstLinkTests::ratingLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isRating");
    QTest::newRow("rating page") << "http://rate.taobao.com/user-rate-abc.htm" << true;
    QTest::newRow("inside a query") << "http://x.com/go?to=rate.taobao.com/user-rate-1" << true;
    QTest::newRow("other path") << "http://rate.taobao.com/other" << false;
    QTest::newRow("upper case") << "http://RATE.taobao.com/user-rate-1" << false;
    // This passing row is why a link that is actually followed goes through
    // IsMarketplaceRatingLink instead.
    QTest::newRow("scheme not checked here") << "javascript:'rate.taobao.com/user-rate'" << true;
}

void TstLinkTests::ratingLink()
{
    QFETCH(QString, address);
    QFETCH(bool, isRating);
    QCOMPARE(IsRatingLink(address), isRating);
}

// IsMarketplaceRatingLink needs the marker, an http or https scheme, and a parsed marketplace
// host. Text that merely looks like the host fails: the marker in another site's path or query,
// "rate.taobao.com@" as user info, or rate.taobao.com.evil.example.
void TstLinkTests::marketplaceRatingLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("followed");
    const auto row = [](const char *name, const char *address, bool followed) {
        QTest::newRow(name) << address << followed;
    };
    row("the rating page", "http://rate.taobao.com/user-rate-abc.htm", true);
    row("over https", "https://rate.taobao.com/user-rate-abc.htm?spm=a1z10", true);
    row("the marker in a query of the marketplace's",
        "http://www.taobao.com/go?to=rate.taobao.com/user-rate-1", true);
    row("the marker in another site's path", "http://evil.example/rate.taobao.com/user-rate-1",
        false);
    row("the marker in another site's query", "https://evil.example/?rate.taobao.com/user-rate-1",
        false);
    // The part before '@' is user info, so the parsed host here is evil.example.
    row("the rating host as another site's user name",
        "http://rate.taobao.com@evil.example/rate.taobao.com/user-rate-1", false);
    row("the rating host with another site after it",
        "http://rate.taobao.com.evil.example/rate.taobao.com/user-rate-1", false);
    // The file, javascript and app-scheme rows fail on their scheme, even with marketplace text
    // inside.
    row("file", "file:///tmp/rate.taobao.com/user-rate-x.htm", false);
    row("javascript", "javascript:void('rate.taobao.com/user-rate-x')", false);
    row("another program's scheme", "tbopen://rate.taobao.com/user-rate-x.htm", false);
    // This is the right host without the marker, so it is false.
    row("no marker", "http://rate.taobao.com/other.htm", false);
}

// A shop's front page is the seller's to write: a rating link is followed
// only on a host of the marketplace.
void TstLinkTests::marketplaceRatingLink()
{
    QFETCH(QString, address);
    QFETCH(bool, followed);
    QCOMPARE(IsMarketplaceRatingLink(address), followed);
}

// Each href is resolved against the page first. The expected front page is the scheme, the
// lower-cased host and "/", with query and fragment dropped. An empty front means IsShopFrontLink
// must say no.
void TstLinkTests::shopFrontLink_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("front"); // the shop's front page it leads to; empty: none
    const auto row = [](const char *name, const char *page, const char *href, const char *front) {
        QTest::newRow(name) << page << href << front;
    };
    const char *item = "https://item.taobao.com/item.htm?id=1";
    row("the old form", item, "http://shop123.taobao.com/", "http://shop123.taobao.com/");
    row("https", item, "https://shop123.taobao.com/", "https://shop123.taobao.com/");
    // "//shop123.taobao.com" on an https page takes https, and the empty path becomes "/".
    row("protocol-relative on an https page", item, "//shop123.taobao.com",
        "https://shop123.taobao.com/");
    row("protocol-relative on an http page", "http://item.taobao.com/item.htm?id=1",
        "//shop123.taobao.com/", "http://shop123.taobao.com/");
    // The spm tracking query is dropped even though no slash comes before it.
    row("a tracking query, no slash", item, "https://shop123.taobao.com?spm=a1z10.1-c-s.0.0.5d3b",
        "https://shop123.taobao.com/");
    row("a tracking query and a fragment", item, "//shop123.taobao.com/?spm=a1z10#top",
        "https://shop123.taobao.com/");
    // QUrl lower-cases the scheme and host when parsing, so capitals still match and come back
    // lower-cased.
    row("host names are case-blind", item, "HTTPS://SHOP123.TAOBAO.COM",
        "https://shop123.taobao.com/");
    // A path other than "/" or empty is not the front page, although ShopFrontAddress would drop a
    // query.
    row("a page of the shop that is not its front", item, "//shop123.taobao.com/search.htm", "");
    // A path starting with "/" resolves onto item.taobao.com, so the shop name is only text in its
    // path.
    row("a relative path", item, "/shop123.taobao.com/", "");
    row("letters after shop", item, "//shopsearch.taobao.com/", "");
    row("no digits", item, "//shop.taobao.com/", "");
    // IsShopLink accepts "shop1abc" as text, but the parsed form refuses it: the whole label after
    // "shop" must be digits.
    row("a digit, then letters", item, "//shop1abc.taobao.com/", "");
    // The parsed host is shop1.evil.example; ".taobao.com" is only part of the path.
    row("the suffix in another site's path", item, "http://shop1.evil.example/.taobao.com/", "");
    row("the shop as another site's user name", item, "http://shop1@evil.example/x.taobao.com/",
        "");
    // User info is refused even when the host itself is a shop's.
    row("a user name before the shop", item, "http://evil@shop1.taobao.com/", "");
    // An explicit port, even on a shop host, is refused.
    row("another port", item, "http://shop1.taobao.com:8080/", "");
    row("the shop host with another site after it", item, "//shop1.taobao.com.evil.example/", "");
    row("another domain", item, "//shop1.taobao.net/", "");
    row("ftp", item, "ftp://shop1.taobao.com/", "");
    row("javascript", item, "javascript:location='//shop1.taobao.com/'", "");
}

// A link to a shop's front page, as an item's page writes it today, by its
// parsed address; its front page without what tracks the visit.
void TstLinkTests::shopFrontLink()
{
    QFETCH(QString, page);
    QFETCH(QString, href);
    QFETCH(QString, front);
    // LinkTarget takes the page's address as the base for href; the protocol-relative rows get
    // their scheme from it.
    const QUrl link = LinkTarget(QUrl(page), href);
    QCOMPARE(IsShopFrontLink(link), !front.isEmpty());
    if (!front.isEmpty()) {
        QCOMPARE(ShopFrontAddress(link).toString(), front);
        // Every accepted front link must also pass IsMarketplaceHost, so the two tests cannot
        // disagree.
        QVERIFY(MarketplaceSite::IsMarketplaceHost(link.host()));
    }
}

// ShopkeepersOf collects each distinct name after the marker with its full-width colon, in order.
// A name ends at a line break, a blank or the end of the text. ShopkeeperOf gives that name only
// when exactly one is found, else an empty QString.
void TstLinkTests::shopkeepers_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QString>("one"); // the one shopkeeper the page names
    QTest::newRow("to the end of its line") << QStringLiteral("店铺\r\n掌柜：sunny_bags\r\n所在地")
                                            << QStringList{"sunny_bags"} << "sunny_bags";
    // The shop's name earlier in the text, with no marker before it, is ignored. The name stops at
    // the blank before the next word.
    QTest::newRow("to a blank") << QStringLiteral("老字号茶庄 百年老店 掌柜：老字号茶庄 信誉")
                                << QStringList{QStringLiteral("老字号茶庄")}
                                << QStringLiteral("老字号茶庄");
    // The name runs to the end of the text, and the ampersand is kept as written.
    QTest::newRow("at the very end")
        << QStringLiteral("掌柜：刘记&小铺") << QStringList{QStringLiteral("刘记&小铺")}
        << QStringLiteral("刘记&小铺");
    // The same name found twice counts once.
    QTest::newRow("the same name in the header and in the shop's card")
        << QStringLiteral("掌柜：a\r\n宝贝详情\r\n店铺名片 掌柜：a 信誉") << QStringList{"a"}
        << "a";
    // Both names are listed in order, but with two candidates ShopkeeperOf gives none.
    QTest::newRow("two names: nobody can tell")
        << QStringLiteral("掌柜：a\r\n掌柜：b") << QStringList{"a", "b"} << QString();
    // The marker followed at once by a line break gives an empty name, which is skipped, so "b" is
    // the only one.
    QTest::newRow("the marker with nothing after it")
        << QStringLiteral("掌柜：\r\n掌柜：b") << QStringList{"b"} << "b";
    // The marker with a half-width colon, or with no colon at all, names nobody.
    QTest::newRow("none") << QStringLiteral("掌柜推荐 掌柜:a") << QStringList() << QString();
}

// The shopkeepers a page of the marketplace names, and the one it names.
void TstLinkTests::shopkeepers()
{
    QFETCH(QString, page);
    QFETCH(QStringList, named);
    QFETCH(QString, one);
    QCOMPARE(ShopkeepersOf(page), named);
    QCOMPARE(ShopkeeperOf(page), one);
}

// The rows allow two ways to be true. Either the document's own host is the rating host, whatever
// its scheme, case, query or fragment, or the document is the very link followed and that link is
// on a marketplace host. Other marketplace pages, like the log-in or home page, are false.
void TstLinkTests::onRatingHost_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("followed"); // the rating link the lookup followed
    QTest::addColumn<bool>("onRatingHost");
    const auto row = [](const char *name, const char *document, const char *followed, bool on) {
        QTest::newRow(name) << document << followed << on;
    };
    const char *rate = "http://rate.taobao.com/user-rate-abc.htm";
    row("the rating page itself", rate, rate, true);
    row("redirected on the rating host", "http://rate.taobao.com/user-rate-abc.htm?x=1#a", rate,
        true);
    row("https on the rating host", "https://rate.taobao.com/user-rate-abc.htm", rate, true);
    row("host names are case-blind", "http://RATE.taobao.com/user-rate-abc.htm", rate, true);
    // The test host on port 4000 carries the marker in its path, and it is false even though it
    // equals the followed link.
    row("another site, the marker in its path",
        "http://rate.localhost:4000/rate.taobao.com/user-rate-x.htm",
        "http://rate.localhost:4000/rate.taobao.com/user-rate-x.htm", false);
    row("the host of the link followed, on the marketplace",
        "http://www.taobao.com/go?rate.taobao.com/user-rate-x",
        "http://www.taobao.com/go?rate.taobao.com/user-rate-x", true);
    row("from a link elsewhere on to the rating host", rate,
        "http://shop1.taobao.com/go?rate.taobao.com/user-rate-x", true);
    row("redirected to the log-in host",
        "http://login.taobao.com/member/login.jhtml?redirect=rate.taobao.com/user-rate-abc.htm",
        rate, false);
    row("the marketplace's home page", "http://www.taobao.com/", rate, false);
    // Hosts compare whole, so a prefix match here or a suffix match on the next row does not
    // count.
    row("a host that only begins with the rating host", "http://rate.taobao.com.example.org/", rate,
        false);
    row("a host that only ends with the rating host", "http://xrate.taobao.com/", rate, false);
    // An empty address, or about:blank on a later row, has no host and is false, whatever was
    // followed.
    row("no address", "", rate, false);
    row("no address, no link", "", "", false);
    row("about:blank", "about:blank", rate, false);
}

void TstLinkTests::onRatingHost()
{
    QFETCH(QString, document);
    QFETCH(QString, followed);
    QFETCH(bool, onRatingHost);
    QCOMPARE(IsOnRatingHost(QUrl(document), QUrl(followed)), onRatingHost);
}

// FirstLink gives the index of the first entry the test accepts, in list order, or -1 when none
// match or the list is empty. Here shop2 at index 1 wins over shop1 at index 2 by position alone.
void TstLinkTests::firstLinkInDocumentOrder()
{
    const QStringList links = {"http://www.taobao.com/", "http://shop2.taobao.com/",
                               "http://shop1.taobao.com/"};
    QCOMPARE(FirstLink(links, IsShopLink), 1);
    QCOMPARE(FirstLink(links, IsRatingLink), -1);
    QCOMPARE(FirstLink({}, IsShopLink), -1);
}

// These names contain characters that would split, end or corrupt the query if left unencoded,
// such as &, #, +, %, ?, / and =, plus characters outside the BMP, tabs, ideographic spaces and
// right-to-left text.
void TstLinkTests::searchAddress_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "abc";
    // Even an empty name must still give a valid address with "q" as its first key.
    QTest::newRow("empty") << "";
    QTest::newRow("ampersand and hash") << "a&b#c";
    QTest::newRow("plus and percent") << "1+1%20";
    QTest::newRow("query characters") << "a?b/c=d";
    QTest::newRow("chinese") << QStringLiteral("小店铺");
    QTest::newRow("outside the BMP") << QStringLiteral("店😀");
    QTest::newRow("tab and ideographic space") << QStringLiteral("a\tb\u3000c");
    QTest::newRow("right to left") << QStringLiteral("متجر");
    QTest::newRow("tab and ideographic space at the ends") << QStringLiteral("\tabc\u3000");
}

void TstLinkTests::searchAddress()
{
    QFETCH(QString, name);
    const QUrl url = SearchAddress(name);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QCOMPARE(url.host(), QStringLiteral("shopsearch.taobao.com"));
    QCOMPARE(url.path(), QStringLiteral("/browse/shop_search.htm"));
    // The name comes back exactly as one value; the fixed keys follow in order.
    const QUrlQuery query(url);
    // FullyDecoded undoes the percent-encoding, so the first item's value must round-trip to the
    // exact name typed.
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // The five items are "q" and the four fixed keys.
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0].first, QStringLiteral("q"));
    QCOMPARE(items[0].second, name);
    // The encoded tail from "&title" is compared byte for byte, which fixes the order and spelling
    // of the keys. An '&' inside the name is encoded, so indexOf finds the real separator.
    QCOMPARE(url.toEncoded().mid(url.toEncoded().indexOf("&title")),
             QByteArray("&title=title&nick=nick&tab=3&s=0"));
}

// CleanShopName removes every ASCII '.' and ASCII space anywhere in the text. Tabs, ideographic
// spaces and full-width dots stay. For example, "a. b.c" becomes "abc", and text made only of
// blanks or dots becomes empty.
void TstLinkTests::cleanShopName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    const auto row = [](const char *name, const QString &typed, const QString &cleaned) {
        QTest::newRow(name) << typed << cleaned;
    };
    row("dots and blanks between letters", "a. b.c", "abc");
    row("only blanks", "   ", "");
    row("only dots", "...", "");
    row("other blanks stay", QStringLiteral("a\tb\u3000c"), QStringLiteral("a\tb\u3000c"));
    row("full-width dot stays", QStringLiteral("a。b．c"), QStringLiteral("a。b．c"));
    row("other blanks at the ends stay", QStringLiteral("\t a.b\u3000"),
        QStringLiteral("\tab\u3000"));
}

void TstLinkTests::cleanShopName()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QCOMPARE(CleanShopName(typed), cleaned);
}

// IsWebAddress needs a valid QUrl whose scheme is exactly http or https, not just starting or
// ending with them, and which has a host. A port above 65535 is not accepted by QUrl.
void TstLinkTests::webAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("web");
    QTest::newRow("http") << "http://rate.taobao.com/user-rate-1.htm" << true;
    QTest::newRow("https") << "https://rate.taobao.com/user-rate-1.htm" << true;
    // A file address with the marker in its query is refused: the scheme alone decides.
    QTest::newRow("file") << "file:///etc/passwd?rate.taobao.com/user-rate" << false;
    QTest::newRow("javascript") << "javascript:alert('rate.taobao.com/user-rate')" << false;
    QTest::newRow("custom scheme") << "tbopen://rate.taobao.com/user-rate" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("port out of range") << "http://rate.taobao.com:99999/user-rate-1.htm" << false;
    QTest::newRow("no host") << "http:///user-rate" << false;
    QTest::newRow("ftp") << "ftp://rate.taobao.com/user-rate-1.htm" << false;
    QTest::newRow("a scheme that begins with http")
        << "httpx://rate.taobao.com/user-rate-1.htm" << false;
    QTest::newRow("a scheme that ends in http")
        << "xhttp://rate.taobao.com/user-rate-1.htm" << false;
    QTest::newRow("a scheme that begins with https")
        << "httpsx://rate.taobao.com/user-rate-1.htm" << false;
    QTest::newRow("a scheme that ends in https")
        << "xhttps://rate.taobao.com/user-rate-1.htm" << false;
}

void TstLinkTests::webAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, web);
    QCOMPARE(MarketplaceSite::IsWebAddress(QUrl(address)), web);
}

QTEST_APPLESS_MAIN(TstLinkTests)
#include "tst_linktests.moc"
