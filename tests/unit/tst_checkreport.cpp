// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "cli/checkreport.h"
#include "evaluation/evaluateshop.h"
#include "expected.h"

#include <QJsonDocument>
#include <QTest>

using namespace CheckReport;
using Outcome = Result::Outcome;

// Registers Result with the meta-type system, which QTest::addColumn<Result> needs before it can
// hold one as a data column.
Q_DECLARE_METATYPE(CheckReport::Result)

class TstCheckReport : public QObject {
    Q_OBJECT
private slots:
    void report_data();
    void report();
};

namespace {

// What a check of input found: judged on facts, or ended with message.
Result result(const QString &input, const QString &name, Outcome outcome,
              const ShopFacts &facts = {}, const QString &message = QString())
{
    // Input, name, outcome and message are set for every outcome. The fields after them are filled
    // only when r.read() is true.
    Result r;
    r.input = input;
    r.name = name;
    r.outcome = outcome;
    r.message = message;
    // When read() is false the result comes back with no facts, addresses, score, advice or
    // breakdown, which is why those print as null or [] in the JSON rows.
    if (!r.read())
        return r;
    r.facts = facts;
    // The shop and rating-page addresses are the same for every read result, so each expected
    // string can spell them out once.
    r.shop = QStringLiteral("https://shop61820035.taobao.com/");
    r.ratingPage = QStringLiteral("http://rate.taobao.com/user-rate-UvGv0MmcbMmNY.htm");
    // The score goes through the real evaluation, so the expected advice and breakdown lines
    // follow whatever EvaluateShop and ExplainScore give.
    const Evaluation::Outcome judged = Evaluation::EvaluateShop(facts);
    // A score is kept only for Scored and is -1 otherwise; the uncertified row expects that to
    // come out as "score":null.
    r.score = judged.kind == Evaluation::Outcome::Scored ? judged.score : -1;
    r.advice = judged.advice;
    r.why = Evaluation::ExplainScore(judged);
    return r;
}

// The fields are in ShopFacts order: credit 3456, good ratings "2,345", bad ratings 45, year 2007,
// consumer protection on and the other four flags off. Traced: start 100, bad 45 gives -13,
// "2,345" reads as 2 and gives -8, credit gives +1, 2007 gives +10, total 90.
const ShopFacts kSunnyBags = {QStringLiteral("3456"),
                              QStringLiteral("2,345"),
                              QStringLiteral("45"),
                              QStringLiteral("2007"),
                              true,
                              false,
                              false,
                              false,
                              false};

} // namespace

void TstCheckReport::report_data()
{
    QTest::addColumn<Result>("result");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");
    // The keys of the facts object are in alphabetical order, as QJsonObject writes them, and not
    // in ShopFacts order.
    const QString facts = QStringLiteral(
        "\"facts\":{\"complaintDisputes\":false,\"consumerProtection\":true,\"penalties\":false,"
        "\"recentBadRatings\":\"45\",\"recentGoodRatings\":\"2,345\",\"refundDisputes\":false,"
        "\"registeredOn\":\"2007\",\"sellerCredit\":\"3456\",\"violations\":false}");
    // Each line gives the window's label, the field name in brackets, then the value. Labels are
    // padded so the values line up, and flags print as yes or no.
    const QString factLines = QStringLiteral("店铺首页 (shop): https://shop61820035.taobao.com/\n"
                                             "信用评价页 (ratingPage): "
                                             "http://rate.taobao.com/user-rate-UvGv0MmcbMmNY.htm\n"
                                             "卖家信用 (sellerCredit):        3456\n"
                                             "近期好评数 (recentGoodRatings): 2,345\n"
                                             "近期差评数 (recentBadRatings):  45\n"
                                             "注册时间 (registeredOn):        2007\n"
                                             "消费者保障 (consumerProtection): yes\n"
                                             "违规行为 (violations):          no\n"
                                             "退款纠纷 (refundDisputes):      no\n"
                                             "投诉纠纷 (complaintDisputes):   no\n"
                                             "处罚情况 (penalties):           no\n");
    const QString advice =
        QStringLiteral("该店铺评分：90 分。经过评估，该店总体水平较好，可以在此店购物！");
    const QStringList why = {QStringLiteral("起始分 100（已加入消费者保障服务）"),
                             QStringLiteral("近期差评数 45（不少于 30，少于 100）：-13"),
                             QStringLiteral("近期好评数 2（少于 1000）：-8"),
                             QStringLiteral("卖家信用 3456（不少于 2000，少于 5000）：+1"),
                             QStringLiteral("注册时间 2007（2007 年）：+10"),
                             QStringLiteral("合计 90，按 0 至 100 计为 90")};
    // %1 to %3 are filled here and %4, the input, is left for each row. The breakdown lines are
    // joined with "\",\"" so that the list sits inside one pair of brackets, and the record ends
    // with a newline as a JSON line does.
    const QString scoredJson =
        QStringLiteral("{\"advice\":\"%1\",\"breakdown\":[\"%2\"],%3,\"input\":\"%4\","
                       "\"message\":null,\"name\":\"sunny_bags\",\"outcome\":\"scored\","
                       "\"ratingPage\":\"http://rate.taobao.com/user-rate-UvGv0MmcbMmNY.htm\","
                       "\"score\":90,\"shop\":\"https://shop61820035.taobao.com/\"}\n")
            .arg(advice, why.join(QStringLiteral("\",\"")), facts);
    const QString scoredText = factLines + QStringLiteral("专家建议 (advice): ") + advice +
                               QStringLiteral("\n评分依据 (why this score):\n    ") +
                               why.join(QStringLiteral("\n    ")) + u'\n';
    // When the input equals the name, the text form has no input line and begins with the name.
    QTest::newRow("a name, scored")
        << result(QStringLiteral("sunny_bags"), QStringLiteral("sunny_bags"), Outcome::Scored,
                  kSunnyBags)
        << scoredJson.arg(QStringLiteral("sunny_bags"))
        << QStringLiteral("旺旺名 (name): sunny_bags\n结果 (outcome): scored\n") + scoredText;
    // The input's line break is escaped as \n in the JSON and shown as a blank in the text form,
    // so the input still takes one line of the report.
    QTest::newRow("a share text with a line break, scored, its shopkeeper named")
        << result(QStringLiteral("【淘宝】http://m.tb.cn/h.x\n「包」"),
                  QStringLiteral("sunny_bags"), Outcome::Scored, kSunnyBags)
        << scoredJson.arg(QStringLiteral("【淘宝】http://m.tb.cn/h.x\\n「包」"))
        << QStringLiteral(
               "输入 (input): 【淘宝】http://m.tb.cn/h.x 「包」\n旺旺名 (name): sunny_bags\n"
               "结果 (outcome): scored\n") +
               scoredText;
    // Only the year changes, to the unknown-year marker, and that makes EvaluateShop give
    // Uncertified instead of a score.
    ShopFacts unknownYear = kSunnyBags;
    unknownYear.registeredOn = QStringLiteral("未知");
    // The text column is empty, so only the JSON form is compared for this row.
    QTest::newRow("uncertified")
        << result(QStringLiteral("月光小店"), QStringLiteral("月光小店"), Outcome::Uncertified,
                  unknownYear)
        << QStringLiteral(
               "{\"advice\":\"该店铺未认证，不建议购物！\",\"breakdown\":["
               "\"开店时间未知，该店铺未认证，"
               "未计算评分\"],%1,\"input\":\"月光小店\",\"message\":null,\"name\":\"月光小店\","
               "\"outcome\":\"uncertified\",\"ratingPage\":\"http://rate.taobao.com/"
               "user-rate-UvGv0MmcbMmNY.htm\",\"score\":null,"
               "\"shop\":\"https://shop61820035.taobao.com/\"}\n")
               .arg(QString(facts).replace(QStringLiteral("\"2007\""), QStringLiteral("\"未知\"")))
        << QString();
    // Template for outcomes without facts. %3 is the name already written as JSON, either a quoted
    // string or null, so an empty name is written as null and not as "".
    const QString none = QStringLiteral("{\"advice\":null,\"breakdown\":[],\"facts\":null,"
                                        "\"input\":\"%1\",\"message\":\"%2\",\"name\":%3,"
                                        "\"outcome\":\"%4\",\"ratingPage\":null,\"score\":null,"
                                        "\"shop\":null}\n");
    QTest::newRow("not found")
        << result(QStringLiteral("不存在的掌柜"), QStringLiteral("不存在的掌柜"), Outcome::NotFound,
                  {}, Expected::kNotFound)
        << none.arg(QStringLiteral("不存在的掌柜"), Expected::kNotFound,
                    QStringLiteral("\"不存在的掌柜\""), QStringLiteral("not-found"))
        << QStringLiteral(
               "旺旺名 (name): 不存在的掌柜\n结果 (outcome): not-found\n提示 (message): ") +
               Expected::kNotFound + u'\n';
    // Only the wall outcome adds a sign-in line to the text form, pointing at --sign-in.
    QTest::newRow("a wall, from an item's address, no shopkeeper named")
        << result(QStringLiteral("item.taobao.com/item.htm?id=1"), QString(), Outcome::Wall, {},
                  Expected::kWall)
        << none.arg(QStringLiteral("item.taobao.com/item.htm?id=1"), Expected::kWall,
                    QStringLiteral("null"), QStringLiteral("wall"))
        << QStringLiteral("输入 (input): item.taobao.com/item.htm?id=1\n旺旺名 (name): \n"
                          "结果 (outcome): wall\n提示 (message): ") +
               Expected::kWall +
               QStringLiteral("\n登录 (sign in): the marketplace asked to sign in or to pass a "
                              "check first; --sign-in opens its page on the desktop\n");
    // The text is left empty, so only the JSON is checked for this row.
    QTest::newRow("an item that is gone")
        << result(QStringLiteral("http://item.taobao.com/item.htm?id=6182003512"), QString(),
                  Outcome::ItemGone, {}, Expected::text("messages", "itemGone"))
        << none.arg(QStringLiteral("http://item.taobao.com/item.htm?id=6182003512"),
                    Expected::text("messages", "itemGone"), QStringLiteral("null"),
                    QStringLiteral("item-gone"))
        << QString();
    const QString sellerUnknown = Expected::text("messages", "sellerUnknown");
    QTest::newRow("an item whose seller cannot be told")
        << result(QStringLiteral("https://item.taobao.com/item.htm?id=1"), QString(),
                  Outcome::SellerUnknown, {}, sellerUnknown)
        << none.arg(QStringLiteral("https://item.taobao.com/item.htm?id=1"), sellerUnknown,
                    QStringLiteral("null"), QStringLiteral("seller-unknown"))
        << QStringLiteral("输入 (input): https://item.taobao.com/item.htm?id=1\n旺旺名 (name): \n"
                          "结果 (outcome): seller-unknown\n提示 (message): ") +
               sellerUnknown + u'\n';
    // Each flag on its own line: a complaint and no refund dispute.
    ShopFacts complaintOnly = kSunnyBags;
    // Only the complaint flag differs from kSunnyBags, and the expected text swaps just that line,
    // so a flag printed on the wrong line fails the row.
    complaintOnly.complaintDisputes = true;
    // The advice and breakdown are taken from complained itself, so this row checks the layout of
    // the lines and not the numbers.
    const Result complained = result(QStringLiteral("sunny_bags"), QStringLiteral("sunny_bags"),
                                     Outcome::Scored, complaintOnly);
    QTest::newRow("a complaint, no refund dispute")
        << complained << QString()
        << QStringLiteral("旺旺名 (name): sunny_bags\n结果 (outcome): scored\n") +
               QString(factLines).replace(QStringLiteral("投诉纠纷 (complaintDisputes):   no"),
                                          QStringLiteral("投诉纠纷 (complaintDisputes):   yes")) +
               QStringLiteral("专家建议 (advice): ") + complained.advice +
               QStringLiteral("\n评分依据 (why this score):\n    ") +
               complained.why.join(QStringLiteral("\n    ")) + u'\n';
}

// A check's report of one input, as JSON Lines and as text with the window's
// labels; a form left empty here is not compared.
void TstCheckReport::report()
{
    QFETCH(Result, result);
    QFETCH(QString, json);
    QFETCH(QString, text);
    if (!json.isEmpty())
        QCOMPARE(QString::fromUtf8(JsonLine(result)), json);
    // Every row must give a line that parses as a JSON object, even when its exact JSON is not
    // given.
    QVERIFY(QJsonDocument::fromJson(JsonLine(result)).isObject());
    if (!text.isEmpty())
        QCOMPARE(Text(result), text);
}

QTEST_APPLESS_MAIN(TstCheckReport)
#include "tst_checkreport.moc"
