// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "checkreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace CheckReport {

// Unread breaks out to the return after the switch, and that return also answers any value outside
// the enum's cases.
QString OutcomeName(Result::Outcome outcome)
{
    switch (outcome) {
    case Result::Outcome::Scored:
        return QStringLiteral("scored");
    case Result::Outcome::Uncertified:
        return QStringLiteral("uncertified");
    case Result::Outcome::MissingFact:
        return QStringLiteral("missing-fact");
    case Result::Outcome::NotFound:
        return QStringLiteral("not-found");
    case Result::Outcome::Wall:
        return QStringLiteral("wall");
    case Result::Outcome::ItemGone:
        return QStringLiteral("item-gone");
    case Result::Outcome::SellerUnknown:
        return QStringLiteral("seller-unknown");
    case Result::Outcome::Tmall:
        return QStringLiteral("tmall");
    case Result::Outcome::Unread:
        break;
    }
    return QStringLiteral("unread");
}

// The five yes/no facts print as "yes" or "no", and the other four print as read. The order is the
// one that JsonLine's facts object uses.
QStringList FactLines(const ShopFacts &f)
{
    const auto flag = [](bool set) { return set ? QStringLiteral("yes") : QStringLiteral("no"); };
    return {
        QStringLiteral("卖家信用 (sellerCredit):        ") + f.sellerCredit,
        QStringLiteral("近期好评数 (recentGoodRatings): ") + f.recentGoodRatings,
        QStringLiteral("近期差评数 (recentBadRatings):  ") + f.recentBadRatings,
        QStringLiteral("注册时间 (registeredOn):        ") + f.registeredOn,
        QStringLiteral("消费者保障 (consumerProtection): ") + flag(f.consumerProtection),
        QStringLiteral("违规行为 (violations):          ") + flag(f.violations),
        QStringLiteral("退款纠纷 (refundDisputes):      ") + flag(f.refundDisputes),
        QStringLiteral("投诉纠纷 (complaintDisputes):   ") + flag(f.complaintDisputes),
        QStringLiteral("处罚情况 (penalties):           ") + flag(f.penalties),
    };
}

QString Text(const Result &r)
{
    QStringList lines;
    // The input gets its own line only when it differs from the name, as for a link or a share
    // text. A name given as input is its own name and is not repeated.
    if (r.input != r.name) {
        // A share text's line breaks would break the block.
        QString input = r.input;
        for (QChar &c : input) {
            if (c.category() == QChar::Other_Control)
                c = u' ';
        }
        lines << QStringLiteral("输入 (input): ") + input;
    }
    lines << QStringLiteral("旺旺名 (name): ") + r.name
          << QStringLiteral("结果 (outcome): ") + OutcomeName(r.outcome);
    // The shop, the rating page and the nine facts are printed only for Scored, Uncertified and
    // MissingFact, the outcomes in which the rating page was read.
    if (r.read()) {
        lines << QStringLiteral("店铺首页 (shop): ") + r.shop
              << QStringLiteral("信用评价页 (ratingPage): ") + r.ratingPage << FactLines(r.facts);
    }
    if (!r.advice.isEmpty())
        lines << QStringLiteral("专家建议 (advice): ") + r.advice;
    if (!r.message.isEmpty())
        lines << QStringLiteral("提示 (message): ") + r.message;
    if (r.outcome == Result::Outcome::Wall)
        lines << QStringLiteral("登录 (sign in): the marketplace asked to sign in or to pass a "
                                "check first; --sign-in opens its page on the desktop");
    // The reasons come after everything else, each indented by four spaces under the heading.
    if (!r.why.isEmpty()) {
        lines << QStringLiteral("评分依据 (why this score):");
        for (const QString &line : r.why)
            lines << QStringLiteral("    ") + line;
    }
    // Every line ends in a line break, the last one too; Main puts one more line break between the
    // blocks of two names.
    return lines.join(u'\n') + u'\n';
}

QByteArray JsonLine(const Result &r)
{
    // Every key is always present: what is not known is null rather than left out. The exception
    // is breakdown, which is an empty array when there are no reasons.
    QJsonObject o;
    o.insert(QStringLiteral("input"), r.input);
    // An empty name, as for a link whose pages wrote none, is written as null.
    o.insert(QStringLiteral("name"), r.name.isEmpty() ? QJsonValue::Null : QJsonValue(r.name));
    o.insert(QStringLiteral("outcome"), OutcomeName(r.outcome));
    if (r.read()) {
        const ShopFacts &f = r.facts;
        o.insert(QStringLiteral("facts"),
                 QJsonObject{
                     {QStringLiteral("sellerCredit"), f.sellerCredit},
                     {QStringLiteral("recentGoodRatings"), f.recentGoodRatings},
                     {QStringLiteral("recentBadRatings"), f.recentBadRatings},
                     {QStringLiteral("registeredOn"), f.registeredOn},
                     {QStringLiteral("consumerProtection"), f.consumerProtection},
                     {QStringLiteral("violations"), f.violations},
                     {QStringLiteral("refundDisputes"), f.refundDisputes},
                     {QStringLiteral("complaintDisputes"), f.complaintDisputes},
                     {QStringLiteral("penalties"), f.penalties},
                 });
        // Even after a read, shop is null when the pages named no front page; ratingPage is
        // written as it is.
        o.insert(QStringLiteral("shop"), r.shop.isEmpty() ? QJsonValue::Null : QJsonValue(r.shop));
        o.insert(QStringLiteral("ratingPage"), r.ratingPage);
    } else {
        o.insert(QStringLiteral("facts"), QJsonValue::Null);
        o.insert(QStringLiteral("shop"), QJsonValue::Null);
        o.insert(QStringLiteral("ratingPage"), QJsonValue::Null);
    }
    // Only Scored gives a number. Uncertified has advice and reasons but a null score.
    o.insert(QStringLiteral("score"),
             r.outcome == Result::Outcome::Scored ? QJsonValue(r.score) : QJsonValue::Null);
    o.insert(QStringLiteral("advice"),
             r.advice.isEmpty() ? QJsonValue::Null : QJsonValue(r.advice));
    o.insert(QStringLiteral("breakdown"), QJsonArray::fromStringList(r.why));
    o.insert(QStringLiteral("message"),
             r.message.isEmpty() ? QJsonValue::Null : QJsonValue(r.message));
    // Compact, so the object fits on one line, and the line break after it ends the line as JSON
    // Lines expects.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace CheckReport
