// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "marketplace.h"

#include "httpconnection.h"
#include "pages.h"
#include "pageweight.h"
#include "tlsidentity.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// Anchors the pattern so it has to match the whole host or path, not just part of it: the home
// route's "/" matches only "/" and never "/item.htm".
QRegularExpression whole(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// The value of the cookie name that the request carries; empty when none.
QByteArray cookieOf(const HttpRequest &request, const QByteArray &name)
{
    // The first pair whose trimmed text starts with "name=" wins. Because the '=' is part of the
    // test, a cookie named "cookie22" is never taken for "cookie2". For "a=1; cookie2=xy" and the
    // name cookie2, the result is "xy".
    for (const QByteArray &pair : request.header("cookie").split(';')) {
        const QByteArray trimmed = pair.trimmed();
        if (trimmed.startsWith(name + '='))
            return trimmed.mid(name.size() + 1);
    }
    return QByteArray();
}

// A cookie of the whole marketplace, as its log-in and its check set them,
// kept until the browser ends its session.
QByteArray setCookie(const QByteArray &name, const QByteArray &value)
{
    // There is no Expires or Max-Age, so the browser drops the cookie when its session ends. The
    // leading-dot Domain sends a cookie set on the log-in or check host to every other host of the
    // marketplace as well.
    return name + '=' + value + "; Domain=.taobao.com; Path=/; HttpOnly";
}

// The base-36 random part makes tokens hard to predict. The counter after the dash keeps every
// token issued in one run distinct, even if two random numbers repeat.
QByteArray newToken()
{
    static quint64 count = 0;
    return QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '-' +
           QByteArray::number(++count);
}

// Where a form sends the browser on: a page of the marketplace, or its home.
QString onward(const QString &asked)
{
    // The address passes only if its scheme is http or https and its host is the marketplace's
    // bare domain or ends in "." plus that domain. A host that merely ends in the domain's letters
    // fails, and so do an ftp address, a relative path and an empty string. Each of these sends
    // the browser to the home page instead.
    const QUrl url(asked);
    const QString host = url.host();
    const bool marketplace = host == u"taobao.com" || host.endsWith(QLatin1String(".taobao.com"));
    return (url.scheme() == u"http" || url.scheme() == u"https") && marketplace
               ? asked
               : QStringLiteral("http://www.taobao.com/");
}

// Hands out every connection as a QSslSocket, which carries plain HTTP like any TCP
// socket and can turn into a TLS server when the browser opens an https tunnel.
class TunnelReadyServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    // The socket is parented to the server and only queued once it has taken the descriptor, so
    // nextPendingConnection hands out QSslSocket objects alone. When adoption fails, the socket is
    // deleted and nothing is queued.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descriptor))
            addPendingConnection(socket);
        else
            delete socket;
    }
};

} // namespace

Marketplace::Marketplace(QObject *parent)
    : QObject(parent), m_server(new TunnelReadyServer(this)), m_shops(sampleShops()),
      m_line(new NetworkLine(NetworkShape(), this))
{
    // Shops with an empty shop id or rate key stay out of those two indexes, so their shop fronts
    // and rating pages answer 404. When a nick repeats, the later index replaces the earlier one.
    for (int i = 0; i < m_shops.size(); ++i) {
        m_byNick.insert(m_shops[i].nick, i);
        if (!m_shops[i].shopId.isEmpty())
            m_byShopId.insert(m_shops[i].shopId, i);
        if (!m_shops[i].rate.key.isEmpty())
            m_byRateKey.insert(m_shops[i].rate.key, i);
    }

    // The sample shops' own pages, looked up after every route a test adds.
    const auto page = [](std::function<HttpResponse(const HttpRequest &, const QStringList &)> f) {
        // The adapter wraps a two-argument page function into a Route that always returns true. As
        // a result, handle stops at the first such route that matches, and only routes written
        // directly against the Route signature can decline.
        return
            [f](const HttpRequest &request, const QStringList &captures, HttpResponse *response) {
                *response = f(request, captures);
                return true;
            };
    };
    // The same advert is served on the search, shop and rating hosts, and the page names the host
    // it was asked on.
    const auto advert = page([](const HttpRequest &request, const QStringList &) {
        return HttpResponse::html(Pages::toGbk(Pages::advert(request.url.host())));
    });
    addRoute(
        QStringLiteral("shopsearch\\.taobao\\.com|shop[0-9]+\\.taobao\\.com|rate\\.taobao\\.com"),
        QStringLiteral("/ad\\.htm"), advert);
    addRoute(QStringLiteral("login\\.taobao\\.com"), QStringLiteral("/member/login\\.jhtml"),
             page([this](const HttpRequest &request, const QStringList &) {
                 return serveLogIn(request);
             }));
    // The check that the visitor is a person, on any host of the marketplace.
    addRoute(
        QStringLiteral("[a-z0-9.-]*taobao\\.com"), QStringLiteral("/+_____tmd_____/punish"),
        page([](const HttpRequest &request, const QStringList &) {
            // The url parameter is fully decoded and then passed through onward, so the check's
            // form can only lead back into the marketplace.
            const QString url =
                QUrlQuery(request.url).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
            return HttpResponse::html(Pages::toGbk(Pages::sliderCheck(onward(url))));
        }));
    addRoute(QStringLiteral("[a-z0-9.-]*taobao\\.com"), QStringLiteral("/+_____tmd_____/slide"),
             page([this](const HttpRequest &request, const QStringList &) {
                 return passCheck(request);
             }));
    addRoute(QStringLiteral("item\\.taobao\\.com"), QStringLiteral("/item\\.htm"),
             page([this](const HttpRequest &request, const QStringList &) {
                 return serveItem(request);
             }));
    // The capture is the path's code, for example "h.5ab" for "/h.5ab", and it reaches serveShare
    // as the first capture.
    addRoute(QStringLiteral("m\\.tb\\.cn"), QStringLiteral("/(h\\.[0-9a-z]+)"),
             page([this](const HttpRequest &, const QStringList &captures) {
                 return serveShare(captures.value(0));
             }));
    addRoute(QStringLiteral("www\\.taobao\\.com"), QStringLiteral("/"),
             page([](const HttpRequest &, const QStringList &) {
                 return HttpResponse::html(Pages::toGbk(Pages::home()));
             }));
    addRoute(QStringLiteral("rate\\.taobao\\.com"),
             QStringLiteral("/user-rate-([A-Za-z0-9_-]+)\\.htm"),
             page([this](const HttpRequest &request, const QStringList &captures) {
                 return serveRatingPage(captures.value(0), request);
             }));
    // The host's digits are the shop id, so "shop123" gives "123".
    addRoute(QStringLiteral("shop([0-9]+)\\.taobao\\.com"), QStringLiteral("/"),
             page([this](const HttpRequest &request, const QStringList &captures) {
                 return serveShopFront(captures.value(0), request);
             }));
    addRoute(QStringLiteral("shopsearch\\.taobao\\.com"),
             QStringLiteral("/browse/shop_search\\.htm"),
             page([this](const HttpRequest &request, const QStringList &) {
                 return serveSearch(request);
             }));
    // This control host lets a caller read back the shop names that searches have asked for.
    addRoute(QStringLiteral("control\\.lumora\\.test"), QStringLiteral("/queries"),
             page([this](const HttpRequest &, const QStringList &) { return serveQueries(); }));
    // Routes added later are tried first, so this catch-all favicon route answers 404 ahead of the
    // page routes added above it for any host.
    addRoute(
        QStringLiteral(".*"), QStringLiteral("/favicon\\.ico"),
        page([](const HttpRequest &, const QStringList &) { return HttpResponse::notFound(); }));
    // The weight of today's pages, from hosts of its own.
    addRoute(
        QStringLiteral("[a-z]+\\.alicdn\\.com|cloud\\.video\\.taobao\\.com|log\\.mmstat\\.com"),
        QStringLiteral(".*"),
        [](const HttpRequest &request, const QStringList &, HttpResponse *response) {
            // PageWeight::serve may return false. In that case handle moves on to the routes added
            // before this one.
            return PageWeight::serve(request, response);
        });

    // Each accepted socket gets its own HttpConnection, parented to the marketplace and sharing
    // m_line. The delay is copied by value at accept time, so it stays fixed for that connection.
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            new HttpConnection(
                socket, [this](const HttpRequest &request) { return handle(request); }, m_delayMs,
                m_line, this);
    });
}

Marketplace::~Marketplace() = default;

bool Marketplace::listen(quint16 port)
{
    // The server listens on loopback only. A port of 0 lets the system pick a free one, which
    // port() then reports.
    return m_server->listen(QHostAddress::LocalHost, port);
}

void Marketplace::addRoute(const QString &hostPattern, const QString &pathPattern, Route route)
{
    // Prepending is what makes later routes win over earlier ones during the front-to-back scan in
    // handle.
    m_routes.prepend({whole(hostPattern), whole(pathPattern), std::move(route)});
}

void Marketplace::setTunnelRule(TunnelRule rule)
{
    // The rule runs on every CONNECT after the default tunnel is built and may rewrite it, for
    // example by setting clientCertificate.
    m_tunnelRule = std::move(rule);
}

quint16 Marketplace::port() const
{
    return m_server->serverPort();
}

QStringList Marketplace::queries() const
{
    return m_queries;
}

void Marketplace::clearQueries()
{
    // The request log is cleared together with the queries.
    m_queries.clear();
    m_requests.clear();
}

QString Marketplace::tlsPin()
{
    return TlsIdentity::get().pin();
}

QList<SampleShop> Marketplace::sampleShops()
{
    // The shop list is loaded once, on the first call. If the resource cannot be opened, the
    // warning is printed once and every later call returns the same empty list with no retry.
    static const QList<SampleShop> shops = [] {
        QFile file(QStringLiteral(":/marketplace/shops.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("sample shops: the data file is missing from the resources");
            return QList<SampleShop>();
        }
        return SampleShop::parse(file.readAll());
    }();
    return shops;
}

SampleShop Marketplace::sampleShop(const QString &nick)
{
    // This is a linear scan that returns the first shop with that nick, or a default-constructed
    // SampleShop when there is none.
    for (const SampleShop &shop : sampleShops()) {
        if (shop.nick == nick)
            return shop;
    }
    return {};
}

void Marketplace::setResponseDelay(int ms)
{
    // The new delay reaches only connections accepted after this call, because each HttpConnection
    // copies the value when it is made.
    m_delayMs = ms;
}

HttpResponse Marketplace::page(const QString &html, const QString &kind, const QString &seed) const
{
    // Without page weight, the html is simply encoded to GBK. With it, each heavy page gets its
    // own id from the seed and a counter that never resets: the third heavy page seeded "123" is
    // tagged "123-3". This is why the counter can change inside a const method.
    if (!m_heavy)
        return HttpResponse::html(Pages::toGbk(html));
    const QString own = seed + u'-' + QString::number(++m_heavyPages);
    return HttpResponse::html(Pages::toGbk(PageWeight::onto(html, kind, own)));
}

HttpResponse Marketplace::handle(const HttpRequest &request)
{
    // Every request is logged before any check, including ones that end in 405, 404 or 502.
    m_requests << QString::fromLatin1(request.method) + u' ' + request.url.toString();
    // A CONNECT opens a tunnel for any host. It fails with 502 only when the TLS identity could
    // not be set up.
    if (request.method == "CONNECT") {
        // An https page: the browser gets a tunnel to this server, whatever the host.
        const TlsIdentity &identity = TlsIdentity::get();
        if (!identity.isValid()) {
            qWarning("sample marketplace: no https: %s", qPrintable(identity.error));
            return HttpResponse::error(502, "Bad Gateway");
        }
        HttpResponse tunnel = HttpResponse::tunnel();
        if (m_tunnelRule)
            m_tunnelRule(request, &tunnel);
        return tunnel;
    }
    // Forms are posted to the log-in host and to the check.
    if (request.method != "GET" && request.method != "HEAD" && request.method != "POST")
        return HttpResponse::error(405, "Method Not Allowed");
    const QString host = request.url.host();
    // The path stays percent-encoded, so route patterns match the encoded form as it arrives.
    const QString path = request.url.path(QUrl::FullyEncoded);
    // Routes are scanned from newest to oldest, and a route must match both host and path. Its
    // captures are the host's groups followed by the path's groups, each without group 0.
    for (const Entry &entry : std::as_const(m_routes)) {
        const QRegularExpressionMatch hostMatch = entry.host.match(host);
        if (!hostMatch.hasMatch())
            continue;
        const QRegularExpressionMatch pathMatch = entry.path.match(path);
        if (!pathMatch.hasMatch())
            continue;
        HttpResponse response;
        if (entry.route(request,
                        hostMatch.capturedTexts().mid(1) + pathMatch.capturedTexts().mid(1),
                        &response))
            return response;
    }
    // This 404 is reached when no route matches or every matching route declines.
    return HttpResponse::notFound();
}

HttpResponse Marketplace::serveQueries() const
{
    return HttpResponse::json(
        QJsonDocument(QJsonArray::fromStringList(m_queries)).toJson(QJsonDocument::Compact));
}

void Marketplace::forgetSessions()
{
    m_sessions.clear();
    m_checks.clear();
}

bool Marketplace::signedIn(const HttpRequest &request) const
{
    // The session counts only if the cookie2 value is a token issued by serveLogIn and not dropped
    // by forgetSessions.
    return m_sessions.contains(cookieOf(request, "cookie2"));
}

bool Marketplace::checked(const HttpRequest &request) const
{
    return m_checks.contains(cookieOf(request, "x5sec"));
}

std::optional<HttpResponse> Marketplace::gate(const HttpRequest &request) const
{
    // Without the sign-in requirement, or once the visitor is signed in, no wall is put up.
    // Otherwise the visitor is sent to the log-in page, with the whole requested address
    // percent-encoded as redirectURL so the form can send them back.
    if (!m_signInRequired || signedIn(request))
        return std::nullopt;
    return HttpResponse::redirect(
        QStringLiteral("http://login.taobao.com/member/login.jhtml?redirectURL=") +
        QString::fromLatin1(QUrl::toPercentEncoding(request.url.toString(QUrl::FullyEncoded))));
}

// The log-in page, and the form it sends: the sample account, with the
// slider dragged to the end, signs the visitor in and sends it on.
HttpResponse Marketplace::serveLogIn(const HttpRequest &request)
{
    // A GET shows the empty form, carrying forward the redirectURL it was asked with.
    if (request.method != "POST") {
        const QString redirect =
            QUrlQuery(request.url)
                .queryItemValue(QStringLiteral("redirectURL"), QUrl::FullyDecoded);
        return HttpResponse::html(Pages::toGbk(Pages::logIn(redirect)));
    }
    // Form bodies encode a space as '+', which QUrlQuery does not decode, so '+' is turned into a
    // space before the fields are parsed.
    const QUrlQuery form(QString::fromLatin1(request.body).replace(u'+', u' '));
    const auto field = [&](const char *name) {
        return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    const QString redirect = field("redirectURL");
    // Credentials are checked before the slider. A wrong password therefore shows its own message
    // even if the slider was never dragged.
    if (field("TPL_username") != QLatin1String(Pages::kAccount) ||
        field("TPL_password") != QLatin1String(Pages::kPassword))
        return HttpResponse::html(
            Pages::toGbk(Pages::logIn(redirect, QStringLiteral("账户名或密码不对"))));
    if (field("nc_token") != u"passed")
        return HttpResponse::html(
            Pages::toGbk(Pages::logIn(redirect, QStringLiteral("请先把滑块拖动到最右边"))));
    // A fresh token becomes the session. The redirect goes through onward, and the cookie rides on
    // that redirect.
    const QByteArray token = newToken();
    m_sessions.insert(token);
    HttpResponse response = HttpResponse::redirect(onward(redirect));
    response.headers.append({"Set-Cookie", setCookie("cookie2", token)});
    return response;
}

// The slider of the check has been dragged to the end: the visitor has
// passed, for as long as its browser keeps the cookie.
HttpResponse Marketplace::passCheck(const HttpRequest &request)
{
    // Only the url field is read. Any post to the slide path passes the check and adds a token.
    const QUrlQuery form(QString::fromLatin1(request.body).replace(u'+', u' '));
    const QByteArray token = newToken();
    m_checks.insert(token);
    HttpResponse response = HttpResponse::redirect(
        onward(form.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded)));
    response.headers.append({"Set-Cookie", setCookie("x5sec", token)});
    return response;
}

// An item's page, its shop found by the id's first digits.
HttpResponse Marketplace::serveItem(const HttpRequest &request) const
{
    if (const auto wall = gate(request))
        return *wall;
    const QString id = QUrlQuery(request.url).queryItemValue(QStringLiteral("id"));
    // The last two characters are dropped to find the shop: item "12345" belongs to shop "123". An
    // id shorter than two characters becomes empty. The item must still be listed by its shop, so
    // an id with a matching prefix alone gives 404.
    const int index = m_byShopId.value(id.chopped(qMin<qsizetype>(2, id.size())), -1);
    if (index < 0 || !m_shops[index].itemIds().contains(id))
        return HttpResponse::notFound();
    const SampleShop &shop = m_shops[index];
    const SampleShop::Item item = shop.item(id);
    // A removed item gets its own short page, never weighted.
    if (item.kind == SampleShop::ItemKind::Gone)
        return HttpResponse::html(Pages::toGbk(Pages::itemGone(id)));
    // The recommended shop is found by nick. When that nick is unknown, the item page is built
    // without a recommendation.
    const int recommended = m_byNick.value(item.recommends, -1);
    return page(Pages::itemPage(shop, id, recommended < 0 ? nullptr : &m_shops[recommended]),
                QStringLiteral("item"), id);
}

// A short link leads on to its item's page, the visit's tracking added.
HttpResponse Marketplace::serveShare(const QString &code) const
{
    // The share code is resolved to an item id and checked exactly like serveItem. There is no
    // gate here, so the wall, if any, comes on the item page the redirect leads to.
    const QString id = SampleShop::itemOfShareCode(code);
    const int index = m_byShopId.value(id.chopped(qMin<qsizetype>(2, id.size())), -1);
    if (index < 0 || !m_shops[index].itemIds().contains(id))
        return HttpResponse::notFound();
    return HttpResponse::redirect(SampleShop::itemUrl(id) +
                                  QStringLiteral("&ut_sk=1.share&sourceType=item"));
}

HttpResponse Marketplace::serveSearch(const HttpRequest &request)
{
    if (const auto wall = gate(request))
        return *wall;
    // The client sends the name as UTF-8 percent-encoding and encodes "+" as %2B, so a "+"
    // in the query is a plus sign, not a space.
    const QUrlQuery query(request.url);
    QString name;
    // A query is recorded only when a q parameter exists, even an empty one. A name that matches
    // no nick still gets a results page, with no shop and seed "0".
    if (query.hasQueryItem(QStringLiteral("q"))) {
        name = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        m_queries.append(name);
    }
    const int index = m_byNick.value(name, -1);
    const SampleShop *shop = index < 0 ? nullptr : &m_shops[index];
    return page(Pages::searchResults(name, shop), QStringLiteral("search"),
                shop ? shop->shopId : QStringLiteral("0"));
}

HttpResponse Marketplace::serveShopFront(const QString &shopId, const HttpRequest &request) const
{
    if (const auto wall = gate(request))
        return *wall;
    const int index = m_byShopId.value(shopId, -1);
    if (index < 0)
        return HttpResponse::notFound();
    const SampleShop &shop = m_shops[index];
    // A shop of this kind asks for a session even when sign-in is not required everywhere, and
    // afterwards sends the browser back to its own front.
    if (shop.kind == SampleShop::Kind::LogInRedirect && !signedIn(request))
        return HttpResponse::redirect(
            QStringLiteral("http://login.taobao.com/member/login.jhtml?redirectURL=") +
            QString::fromLatin1(QUrl::toPercentEncoding(shop.shopUrl())));
    HttpResponse response = page(Pages::shopFront(shop), QStringLiteral("shop"), shop.shopId);
    // A stalled delivery sends the headers and half of the body, then never sends anything again.
    if (shop.kind == SampleShop::Kind::Hang)
        response.delivery = HttpResponse::Delivery::Stall;
    return response;
}

HttpResponse Marketplace::serveRatingPage(const QString &key, const HttpRequest &request) const
{
    if (const auto wall = gate(request))
        return *wall;
    const int index = m_byRateKey.value(key, -1);
    if (index < 0)
        return HttpResponse::notFound();
    const SampleShop &shop = m_shops[index];
    // Without the loop parameter, the page redirects to itself with "?loop=1". With it, the page
    // redirects back to the plain address, so a browser that follows redirects goes back and forth
    // between the two.
    if (shop.kind == SampleShop::Kind::RedirectLoop) {
        // The page sends the browser to a second address, and that one sends it back.
        const QString page = shop.ratingUrl();
        const bool second = QUrlQuery(request.url).hasQueryItem(QStringLiteral("loop"));
        return HttpResponse::redirect(second ? page : page + QStringLiteral("?loop=1"));
    }
    switch (shop.kind) {
    case SampleShop::Kind::LogInPage:
        if (!signedIn(request))
            return HttpResponse::html(Pages::toGbk(Pages::logIn(shop.ratingUrl())));
        break;
    case SampleShop::Kind::LogInRedirect:
        if (!signedIn(request))
            return HttpResponse::redirect(
                QStringLiteral("http://login.taobao.com/member/login.jhtml?redirectURL=") +
                QString::fromLatin1(QUrl::toPercentEncoding(shop.ratingUrl())));
        break;
    case SampleShop::Kind::SliderCheck:
        // Without a passed check, the browser is sent to the slider check on the rating host,
        // which passCheck then returns to this page.
        if (!checked(request))
            return HttpResponse::redirect(
                QStringLiteral("http://rate.taobao.com/_____tmd_____/punish?x5step=1&url=") +
                QString::fromLatin1(QUrl::toPercentEncoding(shop.ratingUrl())));
        break;
    case SampleShop::Kind::EmptyRating:
        // An empty body with a 200 status still comes after the gate, so with sign-in required it
        // is seen only once signed in.
        return HttpResponse::html(QByteArray());
    default:
        break;
    }
    // Kinds without a wall, and walls already passed, end here on the rating page, which is
    // weighted when page weight is on.
    return page(Pages::ratingPage(shop), QStringLiteral("rating"), shop.shopId);
}
