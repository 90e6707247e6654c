// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "sampleshop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QtDebug>

namespace {

// The kind name from the JSON is matched exactly, case included, against the table. On an unknown
// name the function returns false and leaves *kind as it was.
bool kindFromName(const QString &name, SampleShop::Kind *kind)
{
    static const QList<QPair<QString, SampleShop::Kind>> names = {
        {QStringLiteral("normal"), SampleShop::Kind::Normal},
        {QStringLiteral("not-found"), SampleShop::Kind::NotFound},
        {QStringLiteral("no-shop-link"), SampleShop::Kind::NoShopLink},
        {QStringLiteral("no-rate-link"), SampleShop::Kind::NoRateLink},
        {QStringLiteral("hang"), SampleShop::Kind::Hang},
        {QStringLiteral("redirect-loop"), SampleShop::Kind::RedirectLoop},
        {QStringLiteral("login-page"), SampleShop::Kind::LogInPage},
        {QStringLiteral("login-redirect"), SampleShop::Kind::LogInRedirect},
        {QStringLiteral("slider-check"), SampleShop::Kind::SliderCheck},
        {QStringLiteral("empty-rating"), SampleShop::Kind::EmptyRating},
    };
    for (const auto &entry : names) {
        if (entry.first == name) {
            *kind = entry.second;
            return true;
        }
    }
    return false;
}

// A missing or non-string field becomes an empty string, except the three rating counts, which
// become "0". A missing flag is false. The JSON field "opened" fills openedOn.
SampleRatingPage ratingPageFrom(const QJsonObject &o)
{
    SampleRatingPage r;
    r.key = o.value(QLatin1String("key")).toString();
    r.credit = o.value(QLatin1String("credit")).toString();
    r.yearMarker = o.value(QLatin1String("yearMarker")).toString();
    r.openedOn = o.value(QLatin1String("opened")).toString();
    r.good = o.value(QLatin1String("good")).toString(QStringLiteral("0"));
    r.neutral = o.value(QLatin1String("neutral")).toString(QStringLiteral("0"));
    r.bad = o.value(QLatin1String("bad")).toString(QStringLiteral("0"));
    r.consumerProtection = o.value(QLatin1String("consumerProtection")).toBool();
    r.noViolations = o.value(QLatin1String("noViolations")).toBool();
    r.noPenalties = o.value(QLatin1String("noPenalties")).toBool();
    r.noRefundDisputes = o.value(QLatin1String("noRefundDisputes")).toBool();
    r.noComplaints = o.value(QLatin1String("noComplaints")).toBool();
    r.closeLinkFirst = o.value(QLatin1String("closeLinkFirst")).toBool();
    return r;
}

SampleExpectation expectationFrom(const QJsonObject &o)
{
    SampleExpectation e;
    e.sellerCredit = o.value(QLatin1String("sellerCredit")).toString();
    e.recentGoodRatings = o.value(QLatin1String("recentGoodRatings")).toString();
    e.recentBadRatings = o.value(QLatin1String("recentBadRatings")).toString();
    e.registeredOn = o.value(QLatin1String("registeredOn")).toString();
    e.consumerProtection = o.value(QLatin1String("consumerProtection")).toBool();
    e.violations = o.value(QLatin1String("violations")).toBool();
    e.refundDisputes = o.value(QLatin1String("refundDisputes")).toBool();
    e.complaintDisputes = o.value(QLatin1String("complaintDisputes")).toBool();
    e.penalties = o.value(QLatin1String("penalties")).toBool();
    e.uncertified = o.value(QLatin1String("uncertified")).toBool();
    // score is -1 when it is absent or not a whole number.
    e.score = o.value(QLatin1String("score")).toInt(-1);
    return e;
}

} // namespace

QString SampleShop::shopUrl() const
{
    return QStringLiteral("http://shop%1.taobao.com/").arg(shopId);
}

QString SampleShop::ratingUrl() const
{
    return QStringLiteral("http://rate.taobao.com/user-rate-%1.htm").arg(rate.key);
}

QString SampleShop::ratingLink() const
{
    // This is the same address without a scheme, for use inside a page, where the browser adds the
    // page's own scheme.
    return QStringLiteral("//rate.taobao.com/user-rate-%1.htm").arg(rate.key);
}

QStringList SampleShop::itemIds() const
{
    QStringList ids;
    for (const Item &i : items)
        ids << i.id;
    return ids;
}

// The function returns the first item with that id, or a default Item with an empty id when none
// matches.
SampleShop::Item SampleShop::item(const QString &itemId) const
{
    for (const Item &i : items) {
        if (i.id == itemId)
            return i;
    }
    return {};
}

QString SampleShop::itemTitle(const QString &itemId) const
{
    static const QStringList titles = {
        QStringLiteral("春季新款 手工真皮"), QStringLiteral("限时特价 买二送一"),
        QStringLiteral("店长推荐 正品保证"), QStringLiteral("经典款 百搭")};
    // Only the last two digits count: suffix 11 gives the first title, 12 the second, and 15 wraps
    // round to the first. An ending that is lower or not numeric is clamped to 0 and also gives
    // the first title.
    const int n = itemId.right(2).toInt();
    return titles.value(qMax(0, n - 11) % titles.size());
}

QString SampleShop::itemUrl(const QString &itemId)
{
    return QStringLiteral("http://item.taobao.com/item.htm?id=") + itemId;
}

QString SampleShop::itemUrlToday(const QString &itemId)
{
    // The id follows extra query parameters and comes before a #detail fragment, so it is not the
    // only parameter in the URL.
    return QStringLiteral("https://item.taobao.com/item.htm?spm=a230r.1.14.16.6d1f3c2e&id=%1"
                          "&ns=1&abbucket=7#detail")
        .arg(itemId);
}

// The code is the item's id in base 36, after "h.", as short as the real ones.
QString SampleShop::shareUrl(const QString &itemId)
{
    // An id that is not numeric converts to 0 and gives h.0; id 36 gives h.10.
    return QStringLiteral("http://m.tb.cn/h.") + QString::number(itemId.toULongLong(), 36);
}

QString SampleShop::itemOfShareCode(const QString &code)
{
    bool ok = false;
    // This is the inverse of shareUrl: h.10 gives 36. A code without the h. prefix, or one that is
    // not base 36, gives an empty string. Leading zeros of the id are not recovered.
    const qulonglong id = code.startsWith(u"h.") ? code.mid(2).toULongLong(&ok, 36) : 0;
    return ok ? QString::number(id) : QString();
}

QString SampleShop::shareText(const QString &itemId) const
{
    // tk is the id modulo 97 in upper-case hex: id 1000 gives 30, shown as 1E.
    return QStringLiteral("【淘宝】%1?tk=%2 「%3」点击链接直接打开 或者 淘宝搜索直接打开")
        .arg(shareUrl(itemId), QString::number(itemId.toULongLong() % 97, 16).toUpper(),
             itemTitle(itemId));
}

// The app's code: eleven letters and digits made of the item's id, between
// two yuan signs.
QString SampleShop::codeShareText(const QString &itemId) const
{
    // Unsigned arithmetic wraps modulo 2^64, so large ids still produce a code. Then every other
    // character, starting with the first, is upper-cased. left(11) keeps at most eleven
    // characters, so small ids give shorter codes.
    QString code = QString::number(itemId.toULongLong() * 100003963ULL + 1234567, 36);
    for (qsizetype i = 0; i < code.size(); i += 2)
        code[i] = code[i].toUpper();
    return QStringLiteral("【淘宝】复制这条信息￥%1￥后打开👉手机淘宝👈「%2」")
        .arg(code.left(11), itemTitle(itemId));
}

QList<SampleShop> SampleShop::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A JSON syntax error logs its offset and yields no shops. A valid document without a shops
    // array also yields none, and logs nothing.
    if (doc.isNull()) {
        qWarning("sample shops: %s at offset %d", qPrintable(error.errorString()), error.offset);
        return {};
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression key(QStringLiteral("^[A-Za-z0-9_-]+$"));
    QList<SampleShop> shops;
    const QJsonArray entries = doc.object().value(QLatin1String("shops")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject o = value.toObject();
        SampleShop shop;
        shop.nick = o.value(QLatin1String("nick")).toString();
        // A missing kind defaults to normal, and a missing shop name defaults to the nick.
        shop.kindName = o.value(QLatin1String("kind")).toString(QStringLiteral("normal"));
        shop.shopId = o.value(QLatin1String("shopId")).toString();
        shop.shopName = o.value(QLatin1String("shopName")).toString(shop.nick);
        shop.rate = ratingPageFrom(o.value(QLatin1String("rate")).toObject());
        shop.expect = expectationFrom(o.value(QLatin1String("expect")).toObject());
        shop.lookAlikes = o.value(QLatin1String("lookAlikes")).toBool();
        // Each shop with an id starts with two items whose ids end in 11 and 12. Items in the JSON
        // give only a suffix, which is appended to the shop id.
        if (!shop.shopId.isEmpty())
            shop.items = {{shop.shopId + QStringLiteral("11"), ItemKind::Normal, QString()},
                          {shop.shopId + QStringLiteral("12"), ItemKind::Normal, QString()}};
        bool itemsRead = true;
        for (const QJsonValue &entry : o.value(QLatin1String("items")).toArray()) {
            const QJsonObject i = entry.toObject();
            const QString id = shop.shopId + i.value(QLatin1String("id")).toString();
            const QString kind = i.value(QLatin1String("kind")).toString();
            Item item{id, ItemKind::Normal, i.value(QLatin1String("shop")).toString()};
            // The JSON must name gone, no-seller, or recommends together with a non-empty shop.
            // Any other value, including none at all, marks the whole shop unreadable.
            if (kind == u"gone")
                item.kind = ItemKind::Gone;
            else if (kind == u"recommends" && !item.recommends.isEmpty())
                item.kind = ItemKind::Recommends;
            else if (kind == u"no-seller")
                item.kind = ItemKind::NoSeller;
            else
                itemsRead = false;
            // An item whose full id matches an existing one, such as suffix 11, replaces it in
            // place; any other item is appended, so the two defaults stay first.
            const qsizetype at = shop.itemIds().indexOf(id);
            if (at >= 0)
                shop.items[at] = item;
            else
                shop.items << item;
        }
        // The checks run in this order. Each failure logs a warning and drops only this entry, and
        // later entries are still read.
        if (shop.nick.isEmpty() || !kindFromName(shop.kindName, &shop.kind)) {
            qWarning("sample shops: skipping entry with nick \"%s\" and kind \"%s\"",
                     qPrintable(shop.nick), qPrintable(shop.kindName));
            continue;
        }
        // Every kind but "not-found" has a shop id, and shops whose walk reaches the rating
        // page have its key; ids and keys end up in host names and paths, so anything but
        // plain digits and letters would not be routable.
        const bool needsId = shop.kind != Kind::NotFound;
        // Kinds whose walk stops before the rating page need no key, but a key that is present
        // must still match the pattern.
        const bool needsKey = shop.kind != Kind::NotFound && shop.kind != Kind::NoShopLink &&
                              shop.kind != Kind::NoRateLink && shop.kind != Kind::Hang;
        if (!itemsRead) {
            qWarning("sample shops: skipping \"%s\": an item of an unknown kind",
                     qPrintable(shop.nick));
            continue;
        }
        if ((needsId && !digits.match(shop.shopId).hasMatch()) ||
            (needsKey && shop.rate.key.isEmpty()) ||
            (!shop.rate.key.isEmpty() && !key.match(shop.rate.key).hasMatch())) {
            qWarning("sample shops: skipping \"%s\": bad shop id or rating key",
                     qPrintable(shop.nick));
            continue;
        }
        // Shops keep the order of their JSON entries.
        shops.append(shop);
    }
    return shops;
}
