// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "lookup/linktests.h"
#include "lookup/lookupinput.h"

#include <QTest>

using namespace Lookup;
using Kind = Input::Kind;

// This declaration lets Kind be a QTest column type and a QFETCH target; addColumn<Kind> needs it.
Q_DECLARE_METATYPE(Lookup::Input::Kind)

class TstLookupInput : public QObject {
    Q_OBJECT
private slots:
    void recognised_data();
    void recognised();
};

void TstLookupInput::recognised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("address"); // where the lookup starts; empty for a name
    // The address defaults to an empty QString for the kinds that load nothing: Name, Tmall,
    // AppCode and Refused.
    const auto row = [](const char *name, const QString &typed, Kind kind,
                        const QString &address = QString()) {
        QTest::newRow(name) << typed << kind << address;
    };
    // This is the item page in its reduced form, with only the id kept. It serves both as input
    // and as the expected start.
    const QString item = QStringLiteral("http://item.taobao.com/item.htm?id=573011221");
    // Names, as the name box has always taken them.
    row("a name", QStringLiteral("sunny_bags"), Kind::Name);
    row("a Chinese name", QStringLiteral("老字号茶庄"), Kind::Name);
    row("a name that merely contains taobao", QStringLiteral("taobao_fan"), Kind::Name);
    row("a name with taobao.com in it", QStringLiteral("我爱taobao.com"), Kind::Name);
    row("a name with dots and blanks", QStringLiteral("a. b.c"), Kind::Name);
    row("query characters", QStringLiteral("x?y/z=w;"), Kind::Name);
    row("a name with a colon", QStringLiteral("a:b"), Kind::Name);
    // "C:" is not taken as a scheme, so a drive-like path stays a name.
    row("a drive letter", QStringLiteral("C:/shop"), Kind::Name);
    // Without a scheme the home page is a name; with one it is refused further down.
    row("the marketplace's home page, without a scheme", QStringLiteral("www.taobao.com"),
        Kind::Name);
    // Look-alike hosts, without a scheme: names.
    row("the shop host with another site after it",
        QStringLiteral("shop1.taobao.com.evil.example/"), Kind::Name);
    row("the marketplace as a user name", QStringLiteral("taobao.com@evil.example"), Kind::Name);
    row("the item host in another site's query",
        QStringLiteral("evil.example/?u=item.taobao.com/item.htm?id=1"), Kind::Name);
    // The marketplace's pages, with and without the scheme.
    row("a shop's front page", QStringLiteral("http://shop57301122.taobao.com/"), Kind::ShopPage,
        QStringLiteral("http://shop57301122.taobao.com/"));
    // A shop page with a path and query is reduced to the shop's front page, keeping https.
    row("a shop's page over https, with a path",
        QStringLiteral("https://shop57301122.taobao.com/index.htm?spm=a1z10"), Kind::ShopPage,
        QStringLiteral("https://shop57301122.taobao.com/"));
    // A scheme-less address gets http, and the shop host gets its "/" path.
    row("a shop's front page without the scheme", QStringLiteral("shop57301122.taobao.com"),
        Kind::ShopPage, QStringLiteral("http://shop57301122.taobao.com/"));
    row("an item's page", item, Kind::ItemPage, item);
    // Only the id parameter survives. The spm and ns parameters and the fragment are dropped, and
    // https is kept.
    row("an item's page over https, with tracking",
        QStringLiteral("https://item.taobao.com/item.htm?spm=a1z10.1&id=573011221&ns=1#detail"),
        Kind::ItemPage, QStringLiteral("https://item.taobao.com/item.htm?id=573011221"));
    // Blanks and the trailing newline around the address are trimmed.
    row("an item's page without the scheme, blanks around it",
        QStringLiteral("  item.taobao.com/item.htm?id=573011221\n"), Kind::ItemPage, item);
    row("a rating page", QStringLiteral("https://rate.taobao.com/user-rate-UvCkuMGN0OmQY.htm"),
        Kind::RatingPage, QStringLiteral("https://rate.taobao.com/user-rate-UvCkuMGN0OmQY.htm"));
    row("a rating page without the scheme",
        QStringLiteral("rate.taobao.com/user-rate-UvCkuMGN0OmQY.htm"), Kind::RatingPage,
        QStringLiteral("http://rate.taobao.com/user-rate-UvCkuMGN0OmQY.htm"));
    // The scheme and host come back lower-cased.
    row("the scheme in capitals", QStringLiteral("HTTP://SHOP1.TAOBAO.COM/"), Kind::ShopPage,
        QStringLiteral("http://shop1.taobao.com/"));
    // The share text of the marketplace's app: its first short link.
    row("a short link", QStringLiteral("https://m.tb.cn/h.5aBcDeF?tk=XyZ12"), Kind::ShareLink,
        QStringLiteral("https://m.tb.cn/h.5aBcDeF?tk=XyZ12"));
    // Inside a share text, the link runs from its scheme to the blank before the next word.
    row("a share text, the link in the middle",
        QStringLiteral(
            "【淘宝】https://m.tb.cn/h.5aBcDeF?tk=XyZ12 「夏季纯棉T恤」点击链接直接打开 或者 "
            "淘宝搜索直接打开"),
        Kind::ShareLink, QStringLiteral("https://m.tb.cn/h.5aBcDeF?tk=XyZ12"));
    // With no blank after it, the link ends at the CJK corner bracket.
    row("a share text without blanks around the link",
        QStringLiteral("【淘宝】http://m.tb.cn/h.5aBcDeF「夏季纯棉T恤」"), Kind::ShareLink,
        QStringLiteral("http://m.tb.cn/h.5aBcDeF"));
    row("a share text with line breaks, the link without its scheme",
        QStringLiteral("夏季纯棉T恤\n复制本条 m.tb.cn/h.5aBcDeF 打开淘宝\n"), Kind::ShareLink,
        QStringLiteral("http://m.tb.cn/h.5aBcDeF"));
    // The first short link in the text wins, and lacking a scheme it gets http.
    row("the first of two short links",
        QStringLiteral("m.tb.cn/h.first 或 https://m.tb.cn/h.second"), Kind::ShareLink,
        QStringLiteral("http://m.tb.cn/h.first"));
    // Another site's link earlier in the text does not cause a refusal when a short link follows.
    // A share text holding only another site's link is refused further down.
    row("another site's link before the short link",
        QStringLiteral("https://evil.example/ 【淘宝】https://m.tb.cn/h.5aBcDeF"), Kind::ShareLink,
        QStringLiteral("https://m.tb.cn/h.5aBcDeF"));
    row("a share text with an item's page",
        QStringLiteral("快来看 ") + item + QStringLiteral(" 包邮"), Kind::ItemPage, item);
    // Tmall, and the app's code without a link: nothing is loaded, and each
    // says why.
    row("an item of Tmall", QStringLiteral("https://detail.tmall.com/item.htm?id=1"), Kind::Tmall);
    row("a shop of Tmall without the scheme", QStringLiteral("abc.tmall.com"), Kind::Tmall);
    row("Tmall in a share text",
        QStringLiteral("【天猫】https://detail.tmall.com/item.htm?id=1 「包」"), Kind::Tmall);
    // A short link wins over a Tmall address that comes before it.
    row("a short link before a Tmall address",
        QStringLiteral("https://detail.tmall.com/item.htm?id=1 https://m.tb.cn/h.x"),
        Kind::ShareLink, QStringLiteral("https://m.tb.cn/h.x"));
    // After the '@' the host is evil.example, so this is refused, not taken as Tmall.
    row("Tmall as another site's user name", QStringLiteral("https://tmall.com@evil.example/"),
        Kind::Refused);
    // In these code rows the same sign stands at both ends, and the text between has a letter and
    // enough length. Eight characters pass, while the four in "Ab12" fail.
    row("the app's code", QStringLiteral("￥AbCd1234￥"), Kind::AppCode);
    row("the app's code in its share text",
        QStringLiteral("【淘宝】复制这条信息￥mLAD2Zkx6Hu￥后打开👉手淘👈「夏季纯棉T恤」"),
        Kind::AppCode);
    row("a newer code between other currency signs", QStringLiteral("€kH8jT2aQ9€ 打开淘宝"),
        Kind::AppCode);
    // A short link wins over an app code in the same text.
    row("the code and a short link: the link", QStringLiteral("￥AbCd1234￥ https://m.tb.cn/h.x"),
        Kind::ShareLink, QStringLiteral("https://m.tb.cn/h.x"));
    row("signs that do not match", QStringLiteral("￥AbCd1234€"), Kind::Name);
    row("too short for a code", QStringLiteral("￥Ab12￥"), Kind::Name);
    row("a price between signs, no letter", QStringLiteral("$12345678$"), Kind::Name);
    // Other sites and other schemes: refused.
    row("another site", QStringLiteral("https://evil.example/item.htm?id=1"), Kind::Refused);
    row("the shop host with another site after it, with the scheme",
        QStringLiteral("http://shop1.taobao.com.evil.example/"), Kind::Refused);
    row("the marketplace as a user name, with the scheme",
        QStringLiteral("http://taobao.com@evil.example/"), Kind::Refused);
    row("the item host in another site's query, with the scheme",
        QStringLiteral("https://evil.example/?u=item.taobao.com/item.htm?id=1"), Kind::Refused);
    row("the share host in another site's query",
        QStringLiteral("https://evil.example/?u=https://m.tb.cn/h.x"), Kind::Refused);
    row("another site in a share text", QStringLiteral("【淘宝】https://evil.example/h.5 「T恤」"),
        Kind::Refused);
    row("the marketplace's home page, with the scheme", QStringLiteral("https://www.taobao.com/"),
        Kind::Refused);
    // An item page whose id is empty is refused rather than loaded.
    row("an item's page without its number", QStringLiteral("https://item.taobao.com/item.htm?id="),
        Kind::Refused);
    // The ftp, file, javascript, data and app-scheme rows are all refused, even with marketplace
    // hosts.
    row("ftp", QStringLiteral("ftp://item.taobao.com/item.htm?id=1"), Kind::Refused);
    row("file", QStringLiteral("file:///etc/passwd"), Kind::Refused);
    row("javascript", QStringLiteral("javascript:alert(1)"), Kind::Refused);
    row("data", QStringLiteral("data:text/html,<p>x"), Kind::Refused);
    row("the marketplace's app", QStringLiteral("taobao://item.taobao.com/item.htm?id=1"),
        Kind::Refused);
}

// What was typed or pasted is a name, a page of the marketplace, a short
// link in a share text, or refused; hosts compare as hosts.
void TstLookupInput::recognised()
{
    QFETCH(QString, typed);
    QFETCH(Kind, kind);
    QFETCH(QString, address);
    const Input input = RecogniseInput(typed);
    QCOMPARE(input.kind, kind);
    // Rows without an address compare against "", so those kinds must carry an empty QUrl.
    QCOMPARE(input.address.toString(), address);
}

QTEST_APPLESS_MAIN(TstLookupInput)
#include "tst_lookupinput.moc"
