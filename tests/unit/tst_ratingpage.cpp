// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "lookup/ratingpage.h"

#include <QTest>

using namespace RatingPage;

// Each slot pair tests one RatingPage rule against rows of page text, link texts, or both.
class TstRatingPage : public QObject {
    Q_OBJECT
private slots:
    void flags_data();
    void flags();
    void credit_data();
    void credit();
    void year_data();
    void year();
    void slice_data();
    void slice();
    void marks_data();
    void marks();
    void textsAsCut_data();
    void textsAsCut();
};

namespace {
// Contains all five phrases that ReadFlags looks for; read alone, it sets consumer protection and
// leaves every problem flag off, and its deposit phrase uses a full-width comma.
const QString kAllFlags =
    QStringLiteral("无违规行为 该会员遵守淘宝用户行为管理规则良好 近30天无退款纠纷 近30天无投诉 "
                   "卖家已提交保证金，加入消费者保障服务");
}

void TstRatingPage::flags_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected"); // letters P V R C X as in the window's indicators
    QTest::newRow("all five phrases") << kAllFlags << "P";
    QTest::newRow("none of them") << ""
                                  << "VRCX";
    // With an ASCII comma the deposit phrase no longer matches, so consumer protection is off
    // while the other four phrases still clear their problems, which leaves no letter at all.
    QTest::newRow("ASCII comma in the deposit phrase")
        << QString(kAllFlags).replace(QStringLiteral("，"), QStringLiteral(",")) << "";
    QTest::newRow("violations on record")
        << QString(kAllFlags).replace(QStringLiteral("无违规行为"), QStringLiteral("有违规行为"))
        << "PV";
    // A line break inside a phrase stops it matching, so only the complaint problem is reported.
    QTest::newRow("phrase split by a line break")
        << QString(kAllFlags).replace(QStringLiteral("天无投诉"), QStringLiteral("天无\r\n投诉"))
        << "PC";
}

void TstRatingPage::flags()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    // Letters are appended in the fixed order P V R C X, so each expected string must list them in
    // that order.
    const Flags f = ReadFlags(page);
    QString got;
    if (f.consumerProtection)
        got += u'P';
    if (f.violations)
        got += u'V';
    if (f.refundDisputes)
        got += u'R';
    if (f.complaintDisputes)
        got += u'C';
    if (f.penalties)
        got += u'X';
    QCOMPARE(got, expected);
}

void TstRatingPage::credit_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("credit");
    QTest::newRow("blocks separated by CR LF")
        << QStringLiteral("店铺\r\n卖家信用: 12345\r\n虚拟商品交易：0") << "12345";
    // The cut runs from the marker to the end marker, loses its last two units and then its ASCII
    // spaces: "12 34XY" becomes "1234".
    QTest::newRow("two units dropped, blank removed")
        << QStringLiteral("卖家信用: 12 34XY虚拟商品交易") << "1234";
    QTest::newRow("nothing after the marker") << QStringLiteral("卖家信用: \r\n虚拟商品交易") << "";
    // With no end marker the computed length is negative, and the cut comes out empty instead of
    // failing.
    QTest::newRow("end marker missing: negative length") << QStringLiteral("卖家信用: 100") << "";
    QTest::newRow("end marker before the start")
        << QStringLiteral("虚拟商品交易 卖家信用: 100\r\n") << "";
    // The full-width colon is not the marker, so the cut starts at the page's sixth unit, the 5
    // just after that colon, and still ends at the end marker.
    QTest::newRow("full-width colon does not match, cut from 6")
        << QStringLiteral("卖家信用：500\r\n虚拟商品交易") << QStringLiteral("500");
    // Only ASCII spaces are removed; the ideographic space U+3000 stays inside the credit.
    QTest::newRow("other blanks stay")
        << QStringLiteral("卖家信用: 1\u3000000\r\n虚拟商品交易") << QStringLiteral("1\u3000000");
    QTest::newRow("empty page") << ""
                                << "";
    QTest::newRow("tabs around the credit stay")
        << QStringLiteral("卖家信用: \t12 34\t\r\n虚拟商品交易") << QStringLiteral("\t1234\t");
    // A line break ahead of the marker does not shift the cut.
    QTest::newRow("a line break before the marker")
        << QStringLiteral("\r\n卖家信用: 12345\r\n虚拟商品交易") << "12345";
}

void TstRatingPage::credit()
{
    QFETCH(QString, page);
    QFETCH(QString, credit);
    QCOMPARE(CutSellerCredit(page), credit);
}

void TstRatingPage::year_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("year");
    const auto row = [](const char *name, const QString &page, const QString &year) {
        QTest::newRow(name) << page << year;
    };
    const QString unknown = QStringLiteral("未知");
    row("opened", QStringLiteral("开店时间：2005-06-01"), "2005");
    row("created only", QStringLiteral("创店时间：2007-01-01"), "2007");
    // 开店时间 is looked for first, so its year wins even when 创店时间 comes earlier in the page.
    row("opened wins", QStringLiteral("创店时间：2007-01-01 开店时间：2004-02-02"), "2004");
    // With neither marker, units 5 to 8 of the page are taken: in abcd1999xyz that is 1999.
    row("neither: positions 5 to 8", "abcd1999xyz", "1999");
    row("neither, not a number", QStringLiteral("店铺信息页面内容"), unknown);
    row("X in the year", QStringLiteral("开店时间：20X5-01-01"), unknown);
    // A cut shorter than four units at the page's end is kept, and 99 passes as a number.
    row("short date at the end", QStringLiteral("开店时间：99"), "99");
    row("nothing after", QStringLiteral("开店时间："), unknown);
    // The four units after the marker are "\r\n20", which is not a number, so the year reads as
    // 未知.
    row("the marker ends a line", QStringLiteral("开店时间：\r\n2005-06-01"), unknown);
    row("a line break before the marker", QStringLiteral("\r\n开店时间：2005-06-01"), "2005");
    row("a line break before the created marker", QStringLiteral("\r\n创店时间：2007-01-01"),
        "2007");
    // A blank right after the marker uses up one of the four units, and " 200" still passes as a
    // year.
    row("a blank after the marker takes a place", QStringLiteral("开店时间： 2005-06-01"), " 200");
}

void TstRatingPage::year()
{
    QFETCH(QString, page);
    QFETCH(QString, year);
    // CutRegistrationYear takes the year's units as they stand, and YearOrUnknown turns a cut that
    // is not a number into 未知.
    QCOMPARE(YearOrUnknown(CutRegistrationYear(page)), year);
}

void TstRatingPage::slice_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<int>("sliceSize");
    const auto row = [](const char *name, const QStringList &links, const QString &good,
                        const QString &bad,
                        int size) { QTest::newRow(name) << links << good << bad << size; };
    const QStringList tabs = {"t1", "t2", "t3", "t4", "t5"};
    const QStringList top = {QStringLiteral("首页"), QStringLiteral("关闭")};
    const QString close = QStringLiteral("关闭");
    const QString buyers = QStringLiteral("来自买家的评价");
    // The slice runs from the close link through the last buyers link, both included: 关闭, the five
    // tabs, four counts and the buyers link make 11 items.
    row("counts after the close link",
        top + tabs + QStringList{"1,234", "5", "17", "x", buyers, "after"}, "1,234", "17", 11);
    // A close link at index 0 is passed over, and the slice starts at the next one.
    row("close at index 0 then another",
        QStringList{close, "a"} + top + tabs + QStringList{"10", "0", "2", buyers}, "10", "2", 10);
    row("two close links after the first place: the first counts",
        top + tabs + QStringList{"10", "0", close, buyers}, "10", "", 10);
    row("last of several buyer links", top + tabs + QStringList{"7", buyers, "9", "z", buyers}, "7",
        "9", 11);
    // Dropping six items from a slice of six leaves nothing; from seven it leaves only the buyers
    // link, which is not numeric; from eight it leaves 44 and the buyers link, so there is no item
    // at index 2.
    row("slice of six: both empty", {"x", close, "a", "b", "c", "d", buyers}, "", "", 6);
    row("slice of seven: bad empty", top + QStringList{"a", "b", "c", "d", "44", buyers}, "", "",
        7);
    row("slice of eight: bad missing", top + QStringList{"a", "b", "c", "d", "e", "44", buyers},
        "44", "", 8);
    row("letters in a count", top + tabs + QStringList{"12a", "0", "3b", buyers}, "", "", 10);
    // With neither link found, the slice still holds one item; with the buyers link ahead of the
    // close link, it holds none.
    row("no close link and no buyers link", {"a", "b"}, "", "", 1);
    row("buyers before close: nothing", {"a", buyers, "b", close}, "", "", 0);
    row("no links at all", {}, "", "", 0);
    // The close and buyers links match only by whole text, so texts that merely contain them
    // neither open nor close the slice.
    row("a link that only begins or ends with close opens nothing",
        QStringList{QStringLiteral("首页"), QStringLiteral("点击关闭"), QStringLiteral("关闭广告"),
                    close} +
            tabs + QStringList{"10", "0", "2", buyers},
        "10", "2", 10);
    row("a link that only begins or ends with the buyers' text closes nothing",
        top + tabs +
            QStringList{"7", "x", "9", buyers, QStringLiteral("来自买家的评价（3）"),
                        QStringLiteral("全部来自买家的评价")},
        "7", "9", 10);
}

void TstRatingPage::slice()
{
    QFETCH(QStringList, links);
    QFETCH(QString, good);
    QFETCH(QString, bad);
    QFETCH(int, sliceSize);
    const Slice s = SliceRatings(links);
    QCOMPARE(s.items.size(), sliceSize);
    // The close link and the next five items are dropped, so the good count sits at index 0 of the
    // rest and the bad count at index 2.
    const QStringList rest = DropLeading(s.items, 6);
    QCOMPARE(NumericItem(rest, 0), good);
    QCOMPARE(NumericItem(rest, 2), bad);
    // Items that do not exist read as empty text, on either side.
    QCOMPARE(NumericItem(rest, -1), QString());
    QCOMPARE(NumericItem(rest, rest.size()), QString());
}

void TstRatingPage::marks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("found"); // the marks found, joined by "|"; empty: no rating page
    const auto row = [](const char *name, const QString &page, const QStringList &links,
                        const QString &found) { QTest::newRow(name) << page << links << found; };
    const QString close = QStringLiteral("关闭");
    const QString buyers = QStringLiteral("来自买家的评价");
    // Rating pages, each still read although some marks are missing.
    row("every mark", kAllFlags + QStringLiteral(" 卖家信用: 5 开店时间：2005 创店时间：2004"),
        {close, buyers},
        QStringLiteral("无违规行为|该会员遵守淘宝用户行为管理规则良好|天无退款纠纷|天无投诉|"
                       "卖家已提交保证金，加入消费者保障服务|卖家信用: |开店时间：|创店时间：|"
                       "来自买家的评价"));
    // A page counts as a rating page when any one mark is found; the rows that follow each carry
    // only one.
    row("no opening date", QStringLiteral("卖家信用: 5\r\n虚拟商品交易"), {},
        QStringLiteral("卖家信用: "));
    row("only the created date", QStringLiteral("创店时间：2006-01-01"), {},
        QStringLiteral("创店时间："));
    row("no flag phrase: every problem", QStringLiteral("开店时间：2005-06-01"), {},
        QStringLiteral("开店时间："));
    row("only the deposit phrase", QStringLiteral("卖家已提交保证金，加入消费者保障服务"), {},
        QStringLiteral("卖家已提交保证金，加入消费者保障服务"));
    // The buyers link alone is enough to mark the page, even though the page text has no other
    // mark.
    row("only the closing link of the ratings", QStringLiteral("信用评价"), {"1", buyers}, buyers);
    // Flag phrases are found as substrings, so 天无投诉 is found inside 近180天无投诉记录.
    row("a flag phrase inside a longer one", QStringLiteral("近180天无投诉记录"), {},
        QStringLiteral("天无投诉"));
    // Pages in a rating page's place that say nothing about the shop.
    row("log-in form", QStringLiteral("亲，请登录\r\n账户名\r\n密码\r\n登录\r\n忘记密码 免费注册"),
        {QStringLiteral("忘记密码"), QStringLiteral("免费注册"), close}, "");
    row("slider check", QStringLiteral("亲，请拖动下方滑块完成验证\r\n请按住滑块，拖动到最右边"),
        {QStringLiteral("点击反馈")}, "");
    row("empty body", "", {}, "");
    row("error page", QStringLiteral("404 Not Found\r\n抱歉！页面无法访问……"), {}, "");
    row("the marketplace's home page",
        QStringLiteral("淘宝网 - 淘！我喜欢\r\n亲，请登录 免费注册 我的淘宝 购物车 卖家中心"),
        {QStringLiteral("淘宝网首页"), QStringLiteral("我的淘宝"), QStringLiteral("信用评价")}, "");
    // The credit marker needs an ASCII colon followed by a blank, so this look-alike marks
    // nothing.
    row("look-alike credit marker with a full-width colon", QStringLiteral("卖家信用：5"), {}, "");
    // The buyers' text counts only as a whole link text, not as page text or as part of a longer
    // link.
    row("the buyers' text in the page, not as a link", buyers, {}, "");
    row("a longer link with the buyers' text", "", {QStringLiteral("全部来自买家的评价")}, "");
}

void TstRatingPage::marks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, links);
    QFETCH(QString, found);
    // An empty join means no mark was found, which the rows treat as no rating page at all.
    QCOMPARE(MarksFound(page, links).join(u'|'), found);
    // Whatever is found is among the marks the log names.
    for (const QString &mark : MarksFound(page, links))
        QVERIFY(AllMarks().contains(mark));
}

void TstRatingPage::textsAsCut_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("texts"); // credit|good|bad|year as the fields get them
    const auto row = [](const char *name, const QString &page, const QStringList &links,
                        const QString &texts) { QTest::newRow(name) << page << links << texts; };
    // The slice starts at 关闭, so after six items are dropped the counts that follow come first.
    const QStringList top = {
        QStringLiteral("首页"), QStringLiteral("关闭"), "a", "b", "c", "d", "e"};
    const QString buyers = QStringLiteral("来自买家的评价");
    row("tabs around the credit", QStringLiteral("卖家信用: \t12 34\t\r\n虚拟商品交易"), {},
        QStringLiteral("\t1234\t|||未知"));
    // There is no credit marker and no end marker, so the credit cut from the sixth unit has a
    // negative length and comes out empty.
    row("a blank after the year marker", QStringLiteral("无违规行为 开店时间： 2005-06-01"), {},
        QStringLiteral("||| 200"));
    row("no credit marker: the cut from the 6th unit of the page as it is",
        QStringLiteral("\r\n天无投诉 1500\r\n虚拟商品交易"), {}, QStringLiteral("诉1500|||未知"));
    // The credit is empty for the same reason as above; the counts keep their blanks, and the page
    // has no year, so the year reads 未知.
    row("counts with blanks around them", QStringLiteral("无违规行为"),
        top + QStringList{" 12 ", "0", " 3 ", buyers}, QStringLiteral("| 12 | 3 |未知"));
}

// The texts go to the fields exactly as the rules cut them: blanks at their
// ends included.
void TstRatingPage::textsAsCut()
{
    QFETCH(QString, page);
    QFETCH(QStringList, links);
    QFETCH(QString, texts);
    // ReadShopFacts fills the fields with the same cuts the other slots test one at a time,
    // without trimming anything.
    const ShopFacts f = ReadShopFacts(page, links);
    QCOMPARE(
        (QStringList{f.sellerCredit, f.recentGoodRatings, f.recentBadRatings, f.registeredOn}.join(
            u'|')),
        texts);
}

QTEST_APPLESS_MAIN(TstRatingPage)
#include "tst_ratingpage.moc"
