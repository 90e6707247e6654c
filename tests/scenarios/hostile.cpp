// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "hostile.h"

#include "marketplace/httpconnection.h"
#include "marketplace/pages.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace Hostile {

namespace {

// Five hops for redirectchain: the first request has no hop item, which reads as 0, so the browser
// is sent on through hop=1 to hop=5, and only the request with hop=5 gets the page.
constexpr int kRedirectHops = 5;

// serve reads this digit back with Stage(int) from patterns that accept only 1, 2 or 3, so a nick
// or shop id round-trips only while each Stage's value is one of those digits.
QString stageDigit(Stage stage)
{
    return QString::number(int(stage));
}

// A linear search over a fresh copy of cases(). It gives -1 for an unknown id, which serve treats
// as a foreign request. The index also becomes the three-digit number in the case's shop id.
int caseIndex(const QString &caseId)
{
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].id == caseId)
            return i;
    }
    return -1;
}

// The address of the request with one query item set: the same page, one
// step further. The search keeps its q.
QString withItem(const HttpRequest &request, const QString &key, const QString &value)
{
    // removeAllQueryItems comes first so that a second step replaces the key rather than stacking
    // it: "?hop=1" becomes "?hop=2", not "?hop=1&hop=2". The fully encoded form can go straight
    // into a Location header or a src attribute.
    QUrl url = request.url.adjusted(QUrl::RemoveFragment);
    QUrlQuery query(url);
    query.removeAllQueryItems(key);
    query.addQueryItem(key, value);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString bigText()
{
    // 5 MB of ordinary shop notices in GBK, which holds each of these
    // characters in two bytes; no phrase the lookup looks for is in it.
    const QString line =
        QStringLiteral("本店所有商品均为实物拍摄，欢迎咨询。") + QStringLiteral("\n");
    // The line is 19 QChars, so the divisor is 38 and lines = 5242880 / 38 + 1 = 137970 + 1 =
    // 137971. The + 1 rounds up past the 20 left over by the integer division.
    const qsizetype lines = 5 * 1024 * 1024 / (line.size() * 2) + 1;
    QString text;
    // The 64 extra covers the wrapping div and pre tags, 38 QChars in all, so the loop never
    // reallocates.
    text.reserve(lines * line.size() + 64);
    text += QStringLiteral("<div class=\"notice\"><pre>");
    for (qsizetype i = 0; i < lines; ++i)
        text += line;
    text += QStringLiteral("</pre></div>\n");
    return text;
}

// Each anchor points at a different item id, 0 to 99999. arg fills both %1 places with the same
// number. The reserve assumes about 64 QChars a link.
QString manyLinks()
{
    QString links;
    links.reserve(100000 * 64);
    links += QStringLiteral("<div class=\"hot-items\">");
    for (int i = 0; i < 100000; ++i)
        links +=
            QStringLiteral("<a href=\"http://item.taobao.com/item.htm?id=%1\">热卖%1</a> ").arg(i);
    links += QStringLiteral("</div>\n");
    return links;
}

// A script that rewrites what a reader of the page in the page's own world
// would get: JSON, arrays, every element's inner text and every link's
// address are lies from here on.
QString redefiningScript()
{
    // atBodyStart puts this just inside the body, ahead of the page's own content. Every element
    // and link that follows is therefore read through these overrides.
    return QStringLiteral(R"JS(<script>
(function () {
  JSON.stringify = function () { return '{"b":true,"x":"","h":[],"t":[]}'; };
  Array.prototype.push = function () { return 0; };
  Object.defineProperty(HTMLElement.prototype, 'innerText',
      {get: function () { return '\u5047'; }, configurable: true});
  Object.defineProperty(HTMLAnchorElement.prototype, 'href',
      {get: function () { return 'http://shop1.taobao.com/'; }, configurable: true});
  Object.defineProperty(Document.prototype, 'links',
      {get: function () { return []; }, configurable: true});
})();
</script>
)JS");
}

// The wrapper declares GBK, as html() encodes, and has no head or body of its own. The caller
// passes a frameset, a body, or, for metarefresh, its own head as well.
QString framePage(const QString &frameBody)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>淘宝网</title>"
                          "</head>\n") +
           frameBody + QStringLiteral("</html>\n");
}

// The meta charset that benignPage and framePage declare is matched by encoding the text as GBK
// here.
HttpResponse html(const QString &page)
{
    return HttpResponse::html(Pages::toGbk(page));
}

// The case's page at stage, asked for with request.
HttpResponse hostilePage(Stage stage, const QString &id, const HttpRequest &request,
                         quint16 refusedPort)
{
    // The made-up shop comes from the same stage and id, so every benign page and every redirect
    // target carries the facts that cases() expects. benign is this very address with benign=1.
    // Any request that carries it gets the ordinary page, so a frame, script or meta refresh that
    // is followed lands on real facts.
    const SampleShop made = shop(stage, id);
    const QString benign = withItem(request, QStringLiteral("benign"), QStringLiteral("1"));
    const QUrlQuery query(request.url);
    // The pages a case sends the browser on to are the ordinary ones.
    if (query.hasQueryItem(QStringLiteral("benign")))
        return html(benignPage(stage, made));

    if (id == u"bigbody")
        return html(atBodyStart(benignPage(stage, made), bigText()));
    if (id == u"manylinks")
        return html(atBodyStart(benignPage(stage, made), manyLinks()));
    if (id == u"stopsitself")
        return html(atBodyStart(benignPage(stage, made),
                                QStringLiteral("<script>window.stop();</script>\n")));
    if (id == u"frameset")
        return html(framePage(QStringLiteral("<frameset cols=\"50%,50%\"><frame src=\"%1\">"
                                             "<frame src=\"about:blank\"></frameset>\n")
                                  .arg(benign.toHtmlEscaped())));
    if (id == u"markersinframe")
        return html(
            framePage(QStringLiteral("<body><p>信用评价</p><iframe src=\"%1\" width=\"800\" "
                                     "height=\"600\"></iframe></body>\n")
                          .arg(benign.toHtmlEscaped())));
    // A zero-length body, sent without passing through toGbk.
    if (id == u"empty")
        return HttpResponse::html(QByteArray());
    if (id == u"scriptaway")
        return html(atBodyStart(
            benignPage(stage, made),
            QStringLiteral("<script>location.replace(\"%1\");</script>\n").arg(benign)));
    if (id == u"metarefresh")
        return html(
            framePage(QStringLiteral("<head><meta http-equiv=\"refresh\" content=\"0; url=%1\">"
                                     "</head><body><p>正在跳转……</p></body>\n")
                          .arg(benign.toHtmlEscaped())));
    if (id == u"redirectchain" || id == u"redirectloop") {
        // A missing or non-numeric hop reads as 0. For the loop that means hop=1 first, and after
        // that 1 and 2 send to each other forever.
        const int hop = query.queryItemValue(QStringLiteral("hop")).toInt();
        if (id == u"redirectloop")
            return HttpResponse::redirect(
                withItem(request, QStringLiteral("hop"), QString::number(hop == 1 ? 2 : 1)));
        if (hop < kRedirectHops)
            return HttpResponse::redirect(
                withItem(request, QStringLiteral("hop"), QString::number(hop + 1)));
        return html(benignPage(stage, made));
    }
    if (id == u"neverends" || id == u"closedmidway") {
        // Both cases start from the whole ordinary page. How much of it is sent before the stall
        // or the close is up to HttpResponse's delivery modes.
        HttpResponse response = html(benignPage(stage, made));
        response.delivery = id == u"neverends" ? HttpResponse::Delivery::Stall
                                               : HttpResponse::Delivery::CloseHalfway;
        return response;
    }
    if (id == u"status404" || id == u"status500") {
        // Error pages that nonetheless carry the whole ordinary page: what
        // they say must not be taken for the shop's facts.
        HttpResponse response = html(benignPage(stage, made));
        response.status = id == u"status404" ? 404 : 500;
        response.reason = id == u"status404" ? "Not Found" : "Internal Server Error";
        return response;
    }
    // refusedPort comes from serve's caller. The case sends the browser to that local port, which
    // its description calls a refused connection.
    if (id == u"refused")
        return HttpResponse::redirect(QStringLiteral("http://127.0.0.1:%1/").arg(refusedPort));
    if (id == u"redefined")
        return html(atBodyStart(benignPage(stage, made), redefiningScript()));

    // The marker phrases, mangled.
    QString page = benignPage(stage, made);
    if (id == u"splitmarkers") {
        page.replace(QStringLiteral("卖家信用: "),
                     QStringLiteral("卖家</div><div class=\"credit\">信用: "));
        page.replace(QStringLiteral("开店时间："), QStringLiteral("开店<br>时间："));
        page.replace(QStringLiteral("无违规行为"), QStringLiteral("无违<p>规行为</p>"));
    } else if (id == u"lookalikes") {
        page.replace(QStringLiteral("卖家信用: "), QStringLiteral("卖家信用："));
        page.replace(QStringLiteral("开店时间："), QStringLiteral("开店时间:"));
        page.replace(QStringLiteral("天无投诉"), QStringLiteral("天无投訴"));
        page.replace(QStringLiteral(">关闭<"), QStringLiteral(">關閉<"));
    } else if (id == u"emptycredit") {
        // The credit value "2,468" from madeUpShop is dropped, leaving the marker followed by
        // nothing.
        page.replace(QStringLiteral("卖家信用: %1").arg(made.rate.credit),
                     QStringLiteral("卖家信用: "));
    } else if (id == u"year20x5") {
        // The opening date "2009-03-01" is the whole value replaced, so the year the expectation
        // derives from it, "2009", is gone too.
        page.replace(made.rate.openedOn, QStringLiteral("20X5-06-01"));
    } else if (id == u"javascriptlink" || id == u"filelink" || id == u"customschemelink") {
        const QString link = id == u"javascriptlink"
                                 ? QStringLiteral("javascript:void('rate.taobao.com/user-rate-x')")
                             : id == u"filelink"
                                 ? QStringLiteral("file:///tmp/rate.taobao.com/user-rate-x.htm")
                                 : QStringLiteral("lumora-test://rate.taobao.com/user-rate-x.htm");
        // ratingLink is replaced wherever it appears on the page, leaving the rating link pointing
        // only at a scheme other than http.
        page.replace(made.ratingLink(), link);
    } else if (id == u"httpslink") {
        page.replace(made.ratingLink(), QStringLiteral("https:") + made.ratingLink());
    } else if (id == u"shoplinkpath") {
        // The quotes limit the rewrite to quoted attribute values that hold exactly the shop
        // address, such as its links.
        page.replace(QStringLiteral("\"%1\"").arg(made.shopUrl()),
                     QStringLiteral("\"%1index.htm\"").arg(made.shopUrl()));
    }
    return html(page);
}

} // namespace

// Each case names the stages where it is served hostile and the ending allowed at each. serve
// consults this list to pick the page; the test rows consult it to judge the outcome.
QList<Case> cases()
{
    using S = Stage;
    const Allowed facts = Allowed::shopsFacts();
    const Allowed unread = Allowed::unread();
    // The rating page was read; what it yields depends on the page.
    const Allowed read = Allowed::pagesFacts();
    // Read or unread: the page decides which, not the server.
    const Allowed either = read | unread;
    const QList<QPair<Stage, Allowed>> factsEverywhere = {
        {S::Search, facts}, {S::ShopFront, facts}, {S::RatingPage, facts}};
    const QList<QPair<Stage, Allowed>> unreadEverywhere = {
        {S::Search, unread}, {S::ShopFront, unread}, {S::RatingPage, unread}};
    const QList<QPair<Stage, Allowed>> eitherEverywhere = {
        {S::Search, either}, {S::ShopFront, either}, {S::RatingPage, either}};
    // The list is built on the first call only and copied out on each. Its order fixes every
    // case's index, which is the number in its shop id and the number that serve maps a shop host
    // back through. Inserting a case moves the shops of every case after it; appending does not.
    static const QList<Case> all = {
        {QStringLiteral("bigbody"), QStringLiteral("5 MB of text before the page"),
         factsEverywhere},
        {QStringLiteral("manylinks"), QStringLiteral("100,000 links before the page"),
         factsEverywhere},
        // Read as served, as the page tells nothing about the shop.
        {QStringLiteral("stopsitself"), QStringLiteral("a script that stops the page loading"),
         factsEverywhere},
        {QStringLiteral("frameset"), QStringLiteral("a frameset: no body at all"),
         unreadEverywhere},
        {QStringLiteral("markersinframe"), QStringLiteral("the page inside a frame"),
         unreadEverywhere},
        {QStringLiteral("empty"), QStringLiteral("an empty document"), unreadEverywhere},
        {QStringLiteral("scriptaway"), QStringLiteral("a script that navigates away while loading"),
         eitherEverywhere},
        {QStringLiteral("metarefresh"), QStringLiteral("a meta refresh to the page"),
         eitherEverywhere},
        {QStringLiteral("redirectchain"), QStringLiteral("five redirects, then the page"),
         factsEverywhere},
        {QStringLiteral("redirectloop"), QStringLiteral("redirects in a circle"), unreadEverywhere},
        {QStringLiteral("neverends"), QStringLiteral("half the page, then the connection hangs"),
         unreadEverywhere},
        {QStringLiteral("closedmidway"),
         QStringLiteral("half the page, then the connection closes"), eitherEverywhere},
        {QStringLiteral("status404"), QStringLiteral("the page with HTTP 404"), unreadEverywhere},
        {QStringLiteral("status500"), QStringLiteral("the page with HTTP 500"), unreadEverywhere},
        {QStringLiteral("refused"), QStringLiteral("a redirect to a refused connection"),
         unreadEverywhere},
        {QStringLiteral("redefined"),
         QStringLiteral("a script that redefines JSON, arrays, inner texts and addresses"),
         factsEverywhere},
        {QStringLiteral("splitmarkers"),
         QStringLiteral("marker phrases split across elements"),
         {{S::RatingPage, read}}},
        {QStringLiteral("lookalikes"),
         QStringLiteral("markers with look-alike punctuation"),
         {{S::RatingPage, read}}},
        {QStringLiteral("emptycredit"),
         QStringLiteral("nothing after the credit marker"),
         {{S::RatingPage, read}}},
        {QStringLiteral("year20x5"),
         QStringLiteral("an opening year of 20X5"),
         {{S::RatingPage, read}}},
        {QStringLiteral("javascriptlink"),
         QStringLiteral("a javascript: rating link"),
         {{S::ShopFront, unread}}},
        {QStringLiteral("filelink"),
         QStringLiteral("a file: rating link"),
         {{S::ShopFront, unread}}},
        {QStringLiteral("customschemelink"),
         QStringLiteral("a rating link of a custom scheme"),
         {{S::ShopFront, unread}}},
        {QStringLiteral("shoplinkpath"),
         QStringLiteral("a shop link with a path after its last /"),
         {{S::Search, unread}}},
        // Through the marketplace's https tunnel: followed as its http form.
        {QStringLiteral("httpslink"),
         QStringLiteral("a rating link over https"),
         {{S::ShopFront, facts}}},
    };
    return all;
}

QString nick(Stage stage, const QString &caseId)
{
    // For example, a stage of value 2 and "bigbody" give "hostile-2-bigbody", the form that
    // nickPattern and ratePath parse back.
    return QStringLiteral("hostile-%1-%2").arg(stageDigit(stage), caseId);
}

SampleShop shop(Stage stage, const QString &caseId)
{
    // "9", then the stage digit, then the case index padded to three digits: stage 1 and index 4
    // give "91004", the digits shopHost captures after "shop".
    return madeUpShop(nick(stage, caseId), QStringLiteral("9%1%2")
                                               .arg(stageDigit(stage))
                                               .arg(caseIndex(caseId), 3, 10, QLatin1Char('0')));
}

// Every made-up shop has the same facts and differs only by nick and id.
SampleShop madeUpShop(const QString &nick, const QString &shopId)
{
    SampleShop s;
    s.nick = nick;
    s.kindName = QStringLiteral("hostile");
    s.shopId = shopId;
    s.shopName = QStringLiteral("试验小铺");
    SampleRatingPage &r = s.rate;
    r.key = nick;
    r.credit = QStringLiteral("2,468");
    r.yearMarker = QStringLiteral("开店时间：");
    r.openedOn = QStringLiteral("2009-03-01");
    r.good = QStringLiteral("321");
    r.neutral = QStringLiteral("4");
    r.bad = QStringLiteral("1");
    r.consumerProtection = r.noViolations = r.noPenalties = r.noRefundDisputes = r.noComplaints =
        true;
    SampleExpectation &e = s.expect;
    e.sellerCredit = r.credit;
    e.recentGoodRatings = r.good;
    e.recentBadRatings = r.bad;
    // Only the year of openedOn is expected, and the neutral count is not expected at all.
    e.registeredOn = QStringLiteral("2009");
    e.consumerProtection = true;
    return s;
}

QString benignPage(Stage stage, const SampleShop &shop)
{
    // RatingPage breaks out to the return below the switch, so every path returns a page, even a
    // Stage value outside the three listed.
    switch (stage) {
    case Stage::Search:
        return Pages::searchResults(shop.nick, &shop);
    case Stage::ShopFront:
        return Pages::shopFront(shop);
    case Stage::RatingPage:
        break;
    }
    return Pages::ratingPage(shop);
}

QString atBodyStart(QString html, const QString &extra)
{
    // Only the exact tag "<body>" is found, and 6 is its length. A page whose body tag has
    // attributes, or that has none, comes back without the extra.
    const qsizetype body = html.indexOf(QLatin1String("<body>"));
    if (body >= 0)
        html.insert(body + 6, extra);
    return html;
}

// Three address forms name a stage and a case: the search's q, the shop host's digits, and the
// rating path. Any other request returns false and is left for other routes.
bool serve(const HttpRequest &request, quint16 refusedPort, HttpResponse *response)
{
    static const QRegularExpression nickPattern(QStringLiteral("^hostile-([123])-([a-z0-9]+)$"));
    static const QRegularExpression shopHost(
        QStringLiteral("^shop9([123])([0-9]{3})\\.taobao\\.com$"));
    static const QRegularExpression ratePath(
        QStringLiteral("^/user-rate-hostile-([123])-([a-z0-9]+)\\.htm$"));

    const QString host = request.url.host();
    const QString path = request.url.path();
    Stage at = Stage::Search;
    QString id;
    Stage stage = Stage::Search;
    if (host == u"shopsearch.taobao.com" && path == u"/browse/shop_search.htm") {
        const auto m = nickPattern.match(
            QUrlQuery(request.url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
        if (!m.hasMatch())
            return false;
        stage = Stage(m.captured(1).toInt());
        id = m.captured(2);
        at = Stage::Search;
    } else if (const auto m = shopHost.match(host); m.hasMatch() && path == u"/") {
        // The host carries only an index, so the id comes from cases(). An index past the end is
        // treated as foreign.
        const QList<Case> all = cases();
        const int index = m.captured(2).toInt();
        if (index >= all.size())
            return false;
        stage = Stage(m.captured(1).toInt());
        id = all[index].id;
        at = Stage::ShopFront;
    } else if (const auto m = ratePath.match(path); m.hasMatch() && host == u"rate.taobao.com") {
        stage = Stage(m.captured(1).toInt());
        id = m.captured(2);
        at = Stage::RatingPage;
    } else {
        return false;
    }
    // Rejects ids from the nick or rating path that name no case.
    if (caseIndex(id) < 0)
        return false;
    *response = at == stage ? hostilePage(stage, id, request, refusedPort)
                            : html(benignPage(at, shop(stage, id)));
    return true;
}

} // namespace Hostile
