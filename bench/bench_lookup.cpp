// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Lookup: from Enter in the name box to the advice written, over the sample
// marketplace on loopback, against the floor: the same browser engine
// loading the same three pages one after another and reading each, when it
// has finished, with the same snapshot script in the same isolated world,
// with nothing else. A lookup cannot go on without reading each page; the
// same three pages loaded and never read are measured for the record.
//
// Recovery: the ordinary lookup right after one whose rating page never
// stops computing (it ends at the page limit), against the ordinary lookups
// of the same run. The page's process is replaced when that lookup ends, so
// the next one pays for a fresh process and nothing more.
//
// After the idle period: the engine's helper has ended; the first key of a
// name starts it again, the name takes a second to type, then Enter. That
// lookup, against the ordinary ones of the same run.
//
// From a link: the same shop looked up from an item's address, and from the
// text the app shares (its short link redirects to the item's page), each
// against the floor loading and reading the link's pages (the item's, the
// shop's, the rating page; the short link's redirect on the way). The
// seller's check costs no page where the item's page links its seller's
// shop first; for the record, an item that recommends another shop above
// its seller's own (sunny_bags' third), whose lookup tries that shop's front
// page first, against the floor reading the item's page and the seller's.
// Each says how many pages the lookup loaded.
//
// With a session: every page of the marketplace needs one, and the person has
// signed in. The window hands the session to its helper, and every page
// carries its cookie. That lookup, against the floor with the same cookie in
// its profile.
//
// On a real network: the sample marketplace as far away as the real one
// (60 ms a round trip, a handshake for each new connection and one more for
// TLS, 20 Mbit/s shared) with pages of today's weight (some 2 MB and 60
// requests each; each page's pictures its own, as another shop's are, the
// marketplace's sheets and scripts the same on every page). A lookup from a
// name, from an item's address as a browser shows it today (https
// throughout) and from a share text, each against the floor: the same
// engine loading the same pages in full, reading each, with a cache in
// memory as a browser has. For the record: what the cache saves the floor;
// what each kind of request the lookup goes without saves (the floor
// without that kind against the floor); what the cache saves the lookup's
// way of loading; the first lookup of the run, caches empty. Bytes and requests per lookup,
// Lumora's and the floor's.
//
// --nick looks up another shop than 老字号茶庄 in the first part: a sample
// shop, or a hostile walk (hostile-STAGE-CASE), such as a page of 100,000
// links, to see whether what it costs is the engine's or the lookup's.
//
//   bench_lookup [--rounds N] [--recovery-rounds N] [--idle-rounds N] [--session-rounds N]
//                [--link-rounds N] [--slow-rounds N] [--nick NAME]
#include "app/errorbox.h"
#include "app/form1.h"
#include "benchcommon.h"
#include "engine/loadfilter.h"
#include "engine/snapshotscript.h"
#include "hostile.h"
#include "lookup/helperbrowser.h"
#include "lookup/linktests.h"
#include "lookup/marketplacesession.h"
#include "marketplace/pages.h"
#include "scenariomarketplace.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

const QString kNick = QStringLiteral("老字号茶庄");
// A made-up shop of the sample marketplace whose rating page never stops computing.
const QString kNeverEnds = QStringLiteral("sealed-busyloop");
// The page limit while it is looked up: short, as only what follows counts.
constexpr int kShortPageLimitMs = 2000;
const QString kNoAdvice = QStringLiteral("暂无建议.");
constexpr int kTimeoutMs = 30000;

// One round's times in ms from the start: each page started and finished,
// and the end.
struct Round {
    QList<double> started;
    QList<double> pages;
    QList<double> snapshots; // each page's snapshot back from the page
    double total = -1;
};

class LumoraSide {
public:
    LumoraSide() : m_tapped(tapSnapshots()), m_form(&m_browser)
    {
        m_timeout.setSingleShot(true);
        QObject::connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        QObject::connect(&m_form, &Form1::firstPainted, &m_browser, &HelperBrowser::warmUp);
        m_form.show();
        ErrorBox::SetHandler([this](QWidget *, const QString &text) {
            m_error = text;
            m_loop.quit();
        });
        m_name = m_form.findChild<QLineEdit *>(QStringLiteral("txtTB"));
        m_advice = m_form.findChild<QPlainTextEdit *>(QStringLiteral("Text10"));
        QObject::connect(m_advice, &QPlainTextEdit::textChanged, [this] {
            if (m_round.total < 0 && m_t0 && m_advice->toPlainText() != kNoAdvice) {
                m_round.total = Bench::msSince(m_t0);
                m_loop.quit();
            }
        });
    }

    void setPageLimit(int ms) { m_form.setPageTimeout(ms); }
    MarketplaceSession &session() { return m_session; }
    QString error() const { return m_error; }

    // The helper ends as after the idle period; the first key of nick
    // starts it again, the rest of the name takes typingMs, then Enter.
    Round afterIdle(int typingMs, const QString &nick = kNick)
    {
        m_browser.setIdleLimit(1);
        while (m_browser.helperId() != 0)
            pause(10);
        m_browser.setIdleLimit(HelperBrowser::kIdleLimitMs);
        m_name->clear();
        m_name->setFocus();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, nick.left(1));
        QApplication::sendEvent(m_name, &key);
        pause(typingMs);
        return lookUp(nick);
    }

    Round lookUp(const QString &nick = kNick)
    {
        m_round = Round();
        m_error.clear();
        m_name->setText(nick);
        m_timeout.start(kTimeoutMs);
        m_t0 = Bench::nowNs();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(m_name, &press);
        QApplication::sendEvent(m_name, &release);
        m_loop.exec();
        m_timeout.stop();
        m_t0 = 0;
        if (!m_error.isEmpty())
            Bench::say(QStringLiteral("lumora: error box: ") + m_error);
        return m_round;
    }

private:
    void pause(int ms)
    {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    }

    // Notes when each page's snapshot is back, before the window handles
    // it: connected ahead of the window.
    bool tapSnapshots()
    {
        QObject::connect(&m_browser, &Browser::DocumentComplete, [this] {
            if (m_t0)
                m_round.snapshots << Bench::msSince(m_t0);
        });
        return true;
    }

    MarketplaceSession m_session;
    HelperBrowser m_browser{QStringList{QStringLiteral(LUMORA_ENGINE_BUILD_DIR)}, &m_session};
    bool m_tapped;
    Form1 m_form;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_advice = nullptr;
    QEventLoop m_loop;
    QTimer m_timeout;
    Round m_round;
    QString m_error;
    qint64 m_t0 = 0;
};

// How the floor's engine goes about its pages, beyond loading them: the
// requests it goes without, and its cache (in memory, as the lookup's
// browser has it, unless asked otherwise).
struct FloorWays {
    LoadFilter::Rule skipped;
    QWebEngineProfile::HttpCacheType cache = QWebEngineProfile::MemoryHttpCache;
};

class FloorSide {
public:
    // read: each page is read with the lookup's snapshot before the next
    // one is loaded.
    FloorSide(const QList<QUrl> &pages, bool read, const FloorWays &ways = FloorWays())
        : m_pages(pages), m_read(read)
    {
        m_timeout.setSingleShot(true);
        QObject::connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        // The same kind of profile the lookup's browser uses.
        m_profile.setHttpCacheType(ways.cache);
        m_profile.setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        if (ways.skipped)
            m_profile.setUrlRequestInterceptor(new LoadFilter(&m_profile, ways.skipped));
        m_window.setFixedSize(572, 379);
        m_view = new QWebEngineView(&m_window);
        m_view->setPage(new QWebEnginePage(&m_profile, m_view));
        m_view->setGeometry(376, -16, 9, 9);
        m_window.show();
        QObject::connect(m_view->page(), &QWebEnginePage::loadStarted, [this] {
            if (m_t0)
                m_round.started << Bench::msSince(m_t0);
        });
        QObject::connect(m_view->page(), &QWebEnginePage::loadFinished, [this](bool ok) {
            if (!m_t0)
                return;
            m_round.pages << Bench::msSince(m_t0);
            if (!ok)
                Bench::say(QStringLiteral("floor: a page did not load"));
            if (!m_read) {
                next();
                return;
            }
            m_view->page()->runJavaScript(
                Engine::SnapshotScript(), QWebEngineScript::ApplicationWorld,
                [this](const QVariant &result) {
                    if (!m_t0)
                        return;
                    if (!Engine::ParseSnapshot(result).hasBody)
                        Bench::say(QStringLiteral("floor: a page could not be read"));
                    m_round.snapshots << Bench::msSince(m_t0);
                    next();
                });
        });
    }
    ~FloorSide()
    {
        delete m_view; // the page goes before its profile
    }

    void setCookie(const QNetworkCookie &cookie)
    {
        m_profile.cookieStore()->setCookie(cookie, QUrl(QStringLiteral("http://taobao.com/")));
    }

    Round load()
    {
        m_round = Round();
        m_timeout.start(kTimeoutMs);
        m_t0 = Bench::nowNs();
        m_view->load(m_pages[0]);
        m_loop.exec();
        m_timeout.stop();
        m_t0 = 0;
        return m_round;
    }

private:
    void next()
    {
        if (m_round.pages.size() < m_pages.size()) {
            m_view->load(m_pages[m_round.pages.size()]);
            return;
        }
        m_round.total = Bench::msSince(m_t0);
        m_loop.quit();
    }

    QList<QUrl> m_pages;
    bool m_read;
    QWebEngineProfile m_profile; // no storage name: off the record
    QWidget m_window;
    QWebEngineView *m_view = nullptr;
    QEventLoop m_loop;
    QTimer m_timeout;
    Round m_round;
    qint64 m_t0 = 0;
};

// Medians of when each page started and finished loading (and, for Lumora,
// when its snapshot was back), and of the end.
QString pageColumns(const QList<Round> &rounds)
{
    const auto median = [&](QList<double> Round::*times, int i) {
        QList<double> values;
        for (const Round &r : rounds)
            if ((r.*times).size() > i)
                values << (r.*times)[i];
        return values.isEmpty() ? QString() : Bench::fmt(Bench::median(values));
    };
    QString cells;
    for (int i = 0; i < 3; ++i) {
        const QString snapshot = median(&Round::snapshots, i);
        cells += QStringLiteral("%1-%2%3 ")
                     .arg(median(&Round::started, i), median(&Round::pages, i),
                          snapshot.isEmpty() ? QString() : QStringLiteral("/") + snapshot);
    }
    QList<double> end;
    for (const Round &r : rounds)
        end << r.total;
    return cells + QStringLiteral("end %1").arg(Bench::fmt(Bench::median(end)));
}

// The cookie of a session signed in with the sample account on the log-in
// host, through the marketplace as the proxy, as the person's window would.
QNetworkCookie signIn(quint16 port)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    QNetworkRequest request(QUrl(QStringLiteral("http://login.taobao.com/member/login.jhtml")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply =
        network.post(request, QByteArray("TPL_username=") + Pages::kAccount +
                                  "&TPL_password=" + Pages::kPassword + "&nc_token=passed");
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const QList<QNetworkCookie> cookies =
        reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    reply->deleteLater();
    return cookies.value(0);
}

// One way of taking a lookup's pages on the real network, measured round
// by round: its times, and the requests and bytes the marketplace answered.
struct SlowSide {
    SlowSide(const QString &name, std::function<Round()> run) : name(name), run(std::move(run)) {}
    QString name;
    std::function<Round()> run;
    QList<double> totals, requests, kilobytes;

    void measure(ScenarioMarketplace &market)
    {
        market.clearQueries();
        market.resetBytesSent();
        const Round r = run();
        if (r.total < 0)
            return;
        totals << r.total;
        requests << double(market.requests().size());
        kilobytes << double(market.bytesSent()) / 1024.0;
    }
    double median() const { return Bench::median(totals); }
};

SessionCookie toSession(const QNetworkCookie &c)
{
    SessionCookie s;
    s.name = c.name();
    s.value = c.value();
    s.domain = c.domain();
    s.path = c.path();
    s.httpOnly = c.isHttpOnly();
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::prepareEnvironment();
    QApplication app(argc, argv);
    ScenarioMarketplace market;
    if (!market.listen()) {
        Bench::say(QStringLiteral("the sample marketplace could not listen"));
        return 1;
    }
    // The engine reads its proxy from the environment when it starts, which
    // is later, with the first lookup; it trusts the marketplace's https as
    // a browser trusts the real one's.
    const QByteArray proxy = QByteArray("http://127.0.0.1:") + QByteArray::number(market.port());
    qputenv("http_proxy", proxy);
    qputenv("https_proxy", proxy);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") +
                " --ignore-certificate-errors-spki-list=" + Marketplace::tlsPin().toLatin1());
    const QStringList args = app.arguments();
    const auto count = [&](const QString &option, int fallback) {
        const qsizetype at = args.indexOf(option);
        return at > 0 && at + 1 < args.size() ? qMax(1, args[at + 1].toInt()) : fallback;
    };
    const int rounds = count(QStringLiteral("--rounds"), 40);
    const int recoveryRounds = count(QStringLiteral("--recovery-rounds"), 10);
    const int idleRounds = count(QStringLiteral("--idle-rounds"), 10);
    const int sessionRounds = count(QStringLiteral("--session-rounds"), rounds);
    const int linkRounds = count(QStringLiteral("--link-rounds"), rounds);
    const int slowRounds = count(QStringLiteral("--slow-rounds"), 5);

    const qsizetype nickAt = args.indexOf(QStringLiteral("--nick"));
    const QString nick = nickAt > 0 ? args.value(nickAt + 1) : kNick;
    SampleShop shop = Marketplace::sampleShop(nick);
    const auto walk = QRegularExpression(QStringLiteral("^hostile-([123])-(.+)$")).match(nick);
    if (walk.hasMatch())
        shop = Hostile::shop(Hostile::Stage(walk.captured(1).toInt()), walk.captured(2));
    if (shop.shopId.isEmpty()) {
        Bench::say(QStringLiteral("no shop %1 to look up").arg(nick));
        return 2;
    }
    const QList<QUrl> pages = {Lookup::SearchAddress(nick), QUrl(shop.shopUrl()),
                               QUrl(shop.ratingUrl())};

    LumoraSide lumora;
    FloorSide floor(pages, true);
    FloorSide unread(pages, false);
    // Two of each first: the engine, the connections and the caches warm up.
    for (int i = 0; i < 2; ++i) {
        lumora.lookUp(nick);
        floor.load();
        unread.load();
    }
    QList<Round> rows[3];
    QList<double> totals[3];
    for (int round = 0; round < rounds; ++round) {
        // The order turns every round.
        for (int k = 0; k < 3; ++k) {
            const int side = (round + k) % 3;
            const Round r = side == 0 ? lumora.lookUp(nick) : (side == 1 ? floor : unread).load();
            if (r.total >= 0) {
                rows[side] << r;
                totals[side] << r.total;
            }
        }
    }
    // Recovery: a lookup that ends at the page limit, then an ordinary one.
    QList<double> recovered;
    lumora.setPageLimit(kShortPageLimitMs);
    for (int round = 0; round < recoveryRounds; ++round) {
        lumora.lookUp(kNeverEnds);
        if (lumora.error().isEmpty())
            Bench::say(QStringLiteral("lumora: %1 did not end at the page limit").arg(kNeverEnds));
        const Round r = lumora.lookUp();
        if (r.total >= 0)
            recovered << r.total;
    }
    lumora.setPageLimit(30000);
    // After the idle period, with a name that takes a second to type; and,
    // for the record, the floor's first three pages in a profile of its own,
    // whose page process starts as cold as a fresh helper's.
    QList<double> afterIdle, coldFloor;
    for (int round = 0; round < idleRounds; ++round) {
        const Round r = lumora.afterIdle(1000);
        if (r.total >= 0)
            afterIdle << r.total;
        FloorSide cold(pages, true);
        const Round c = cold.load();
        if (c.total >= 0)
            coldFloor << c.total;
    }
    // From a link, when the shop has items: each against the floor on its own pages.
    QList<double> linkTotals[4]; // item: lumora, floor; share: lumora, floor
    QList<double> linkPages[2];  // the pages each lumora lookup loaded: item, share
    if (!shop.itemIds().isEmpty()) {
        const QString item = SampleShop::itemUrl(shop.itemIds().first());
        const QString share = shop.shareText(shop.itemIds().first());
        FloorSide itemFloor({QUrl(item), QUrl(shop.shopUrl()), QUrl(shop.ratingUrl())}, true);
        FloorSide shareFloor({QUrl(SampleShop::shareUrl(shop.itemIds().first())),
                              QUrl(shop.shopUrl()), QUrl(shop.ratingUrl())},
                             true);
        lumora.lookUp(item);
        itemFloor.load();
        lumora.lookUp(share);
        shareFloor.load();
        for (int round = 0; round < linkRounds; ++round) {
            for (int k = 0; k < 4; ++k) {
                const int side = (round + k) % 4;
                const Round r = side == 0   ? lumora.lookUp(item)
                                : side == 1 ? itemFloor.load()
                                : side == 2 ? lumora.lookUp(share)
                                            : shareFloor.load();
                if (r.total >= 0)
                    linkTotals[side] << r.total;
                if (r.total >= 0 && side % 2 == 0)
                    linkPages[side / 2] << r.snapshots.size();
            }
        }
    }
    // The item that recommends another shop above its seller's.
    const SampleShop seller = Marketplace::sampleShop(QStringLiteral("sunny_bags"));
    const QString recommending = SampleShop::itemUrl(seller.shopId + QStringLiteral("13"));
    QList<double> recommendedTotals[2], recommendedPages;
    {
        FloorSide sellersPages(
            {QUrl(recommending), QUrl(seller.shopUrl()), QUrl(seller.ratingUrl())}, true);
        lumora.lookUp(recommending);
        sellersPages.load();
        for (int round = 0; round < linkRounds; ++round) {
            for (int k = 0; k < 2; ++k) {
                const int side = (round + k) % 2;
                const Round r = side == 0 ? lumora.lookUp(recommending) : sellersPages.load();
                if (r.total >= 0)
                    recommendedTotals[side] << r.total;
                if (r.total >= 0 && side == 0)
                    recommendedPages << r.snapshots.size();
            }
        }
    }

    // With a session, which every page now needs: signed in once, handed to
    // Lumora's session and to the floor's profile.
    market.setSignInRequired(true);
    const QNetworkCookie cookie = signIn(market.port());
    if (cookie.name().isEmpty())
        Bench::say(QStringLiteral("the sample marketplace signed nobody in"));
    lumora.session().update(toSession(cookie), false);
    FloorSide signedFloor(pages, true);
    signedFloor.setCookie(cookie);
    lumora.lookUp(nick);
    signedFloor.load();
    QList<double> signedTotals[2];
    for (int round = 0; round < sessionRounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int side = (round + k) % 2;
            const Round r = side == 0 ? lumora.lookUp(nick) : signedFloor.load();
            if (r.total >= 0)
                signedTotals[side] << r.total;
        }
    }
    market.setSignInRequired(false);

    // On a real network, with pages of today's weight.
    market.setNetwork(NetworkLine::kReal);
    market.setPageWeight(true);
    const SampleShop tea = Marketplace::sampleShop(kNick);
    const QString teaItem = tea.itemIds().first();
    const QString itemToday = SampleShop::itemUrlToday(teaItem);
    const auto https = [](QString url) {
        return QUrl(url.replace(QStringLiteral("http:"), QStringLiteral("https:")));
    };
    const QList<QUrl> namePages = {Lookup::SearchAddress(kNick), QUrl(tea.shopUrl()),
                                   QUrl(tea.ratingUrl())};
    const QList<QUrl> itemPages = {https(SampleShop::itemUrl(teaItem)), https(tea.shopUrl()),
                                   https(tea.ratingUrl())};
    const QList<QUrl> sharePages = {QUrl(SampleShop::shareUrl(teaItem)), QUrl(tea.shopUrl()),
                                    QUrl(tea.ratingUrl())};
    const auto skipping = [](QList<Engine::Resource> kinds) {
        return [kinds](Engine::Resource r) { return kinds.contains(r); };
    };
    using R = Engine::Resource;
    const LoadFilter::Rule lumorasRule = Engine::Skipped;
    const auto noCache = QWebEngineProfile::NoCache;
    FloorSide nameFull(namePages, true), itemFull(itemPages, true), shareFull(sharePages, true);
    FloorSide nameUncached(namePages, true, {{}, noCache});
    FloorSide noImages(namePages, true, {skipping({R::Image})});
    FloorSide noFonts(namePages, true, {skipping({R::Font})});
    FloorSide noMedia(namePages, true, {skipping({R::Media})});
    FloorSide noRest(namePages, true,
                     {skipping({R::Object, R::Prefetch, R::Favicon, R::Ping, R::Report})});
    FloorSide itemSkipping(itemPages, true, {lumorasRule});
    FloorSide itemSkippingUncached(itemPages, true, {lumorasRule, noCache});
    QList<SlowSide> slow = {
        {QStringLiteral("lumora, name"), [&] { return lumora.lookUp(kNick); }},
        {QStringLiteral("floor, name"), [&] { return nameFull.load(); }},
        {QStringLiteral("lumora, item"), [&] { return lumora.lookUp(itemToday); }},
        {QStringLiteral("floor, item"), [&] { return itemFull.load(); }},
        {QStringLiteral("lumora, share"), [&] { return lumora.lookUp(tea.shareText(teaItem)); }},
        {QStringLiteral("floor, share"), [&] { return shareFull.load(); }},
        {QStringLiteral("floor, name, without a cache"), [&] { return nameUncached.load(); }},
        {QStringLiteral("floor, name, without images"), [&] { return noImages.load(); }},
        {QStringLiteral("floor, name, without fonts"), [&] { return noFonts.load(); }},
        {QStringLiteral("floor, name, without media"), [&] { return noMedia.load(); }},
        {QStringLiteral("floor, name, without beacons, favicons, prefetches, plug-ins"),
         [&] { return noRest.load(); }},
        {QStringLiteral("floor, item, as Lumora skips"), [&] { return itemSkipping.load(); }},
        {QStringLiteral("floor, item, as Lumora skips, without a cache"),
         [&] { return itemSkippingUncached.load(); }},
    };
    // Once each first, with caches still empty, then the rounds, the order
    // turning every round.
    QList<Round> first;
    for (SlowSide &side : slow)
        first << side.run();
    for (int round = 0; round < slowRounds; ++round) {
        for (qsizetype k = 0; k < slow.size(); ++k)
            slow[(round + k) % slow.size()].measure(market);
    }
    market.setNetwork(NetworkShape());
    market.setPageWeight(false);

    Bench::say(QStringLiteral("\n== lookup of %1 over the sample marketplace: %2 rounds ==")
                   .arg(nick)
                   .arg(rounds));
    Bench::say(QStringLiteral("lumora, Enter to advice:        %1 ms (%2 of %3 lookups ended)")
                   .arg(Bench::fmt(Bench::median(totals[0])))
                   .arg(totals[0].size())
                   .arg(rounds));
    Bench::say(QStringLiteral("floor, three pages read:        %1 ms")
                   .arg(Bench::fmt(Bench::median(totals[1]))));
    Bench::say(QStringLiteral("three pages loaded, not read:   %1 ms")
                   .arg(Bench::fmt(Bench::median(totals[2]))));
    Bench::say(QStringLiteral("each page started-finished(/snapshot back), in ms from the start "
                              "(search, shop, rating), then the end:"));
    Bench::say(QStringLiteral("  lumora %1").arg(pageColumns(rows[0])));
    Bench::say(QStringLiteral("  floor  %1").arg(pageColumns(rows[1])));
    Bench::say(QStringLiteral("  unread %1").arg(pageColumns(rows[2])));
    Bench::printResult(QStringLiteral("lookup"), Bench::median(totals[0]), Bench::median(totals[1]),
                       QStringLiteral("<=1.10"), QStringLiteral("ms"));
    Bench::printResult(QStringLiteral("lookup-unread"), Bench::median(totals[0]),
                       Bench::median(totals[2]), QStringLiteral("record"), QStringLiteral("ms"));
    Bench::say(QStringLiteral("lumora, Enter to advice right after a page that never stops "
                              "computing: %1 ms (%2 of %3 lookups ended)")
                   .arg(Bench::fmt(Bench::median(recovered)))
                   .arg(recovered.size())
                   .arg(recoveryRounds));
    Bench::printResult(QStringLiteral("recovery"), Bench::median(recovered),
                       Bench::median(totals[0]), QStringLiteral("<=3.0"), QStringLiteral("ms"));
    Bench::say(QStringLiteral("lumora, Enter to advice after the idle period, the helper started "
                              "by the first key a second before Enter: %1 ms (%2 of %3 lookups "
                              "ended)")
                   .arg(Bench::fmt(Bench::median(afterIdle)))
                   .arg(afterIdle.size())
                   .arg(idleRounds));
    Bench::printResult(QStringLiteral("after-idle"), Bench::median(afterIdle),
                       Bench::median(totals[0]), QStringLiteral("<=1.5"), QStringLiteral("ms"));
    Bench::say(QStringLiteral("floor, three pages read in a fresh profile, its page process as "
                              "cold as a fresh helper's: %1 ms")
                   .arg(Bench::fmt(Bench::median(coldFloor))));
    Bench::printResult(QStringLiteral("after-idle-cold"), Bench::median(afterIdle),
                       Bench::median(coldFloor), QStringLiteral("record"), QStringLiteral("ms"));
    Bench::say(QStringLiteral("from an item's address: lumora, Enter to advice, %1 ms; floor, the "
                              "item's, the shop's and the rating page read, %2 ms")
                   .arg(Bench::fmt(Bench::median(linkTotals[0])))
                   .arg(Bench::fmt(Bench::median(linkTotals[1]))));
    Bench::printResult(QStringLiteral("lookup-item"), Bench::median(linkTotals[0]),
                       Bench::median(linkTotals[1]), QStringLiteral("<=1.10"),
                       QStringLiteral("ms"));
    Bench::say(QStringLiteral("from a share text: lumora, Enter to advice, %1 ms; floor, the short "
                              "link (to the item's page), the shop's and the rating page read, "
                              "%2 ms")
                   .arg(Bench::fmt(Bench::median(linkTotals[2])))
                   .arg(Bench::fmt(Bench::median(linkTotals[3]))));
    Bench::printResult(QStringLiteral("lookup-share"), Bench::median(linkTotals[2]),
                       Bench::median(linkTotals[3]), QStringLiteral("<=1.10"),
                       QStringLiteral("ms"));
    Bench::printResult(QStringLiteral("item-cost"), Bench::median(linkTotals[0]),
                       Bench::median(totals[0]), QStringLiteral("record"), QStringLiteral("ms"));
    Bench::say(
        QStringLiteral("pages loaded: from an item's address %1, from a share text %2 "
                       "(the short link's redirect is part of its first)")
            .arg(Bench::fmt(Bench::median(linkPages[0])), Bench::fmt(Bench::median(linkPages[1]))));
    Bench::say(QStringLiteral("from an item that recommends another shop above its seller's: "
                              "lumora, Enter to advice, %1 ms, %2 pages loaded; floor, the item's, "
                              "the seller's shop's and rating page read, %3 ms")
                   .arg(Bench::fmt(Bench::median(recommendedTotals[0])),
                        Bench::fmt(Bench::median(recommendedPages)),
                        Bench::fmt(Bench::median(recommendedTotals[1]))));
    Bench::printResult(QStringLiteral("item-recommended"), Bench::median(recommendedTotals[0]),
                       Bench::median(recommendedTotals[1]), QStringLiteral("record"),
                       QStringLiteral("ms"));
    Bench::say(QStringLiteral("with a session that every page needs: lumora, Enter to advice, %1 "
                              "ms (%2 of %3 lookups ended); floor, three pages read with the "
                              "session's cookie, %4 ms")
                   .arg(Bench::fmt(Bench::median(signedTotals[0])))
                   .arg(signedTotals[0].size())
                   .arg(sessionRounds)
                   .arg(Bench::fmt(Bench::median(signedTotals[1]))));
    Bench::printResult(QStringLiteral("lookup-session"), Bench::median(signedTotals[0]),
                       Bench::median(signedTotals[1]), QStringLiteral("<=1.10"),
                       QStringLiteral("ms"));
    Bench::printResult(QStringLiteral("session-cost"), Bench::median(signedTotals[0]),
                       Bench::median(totals[0]), QStringLiteral("record"), QStringLiteral("ms"));

    Bench::say(QStringLiteral("\n== on a real network (60 ms a round trip, 20 Mbit/s), pages of "
                              "today's weight: %1 rounds ==")
                   .arg(slowRounds));
    for (const SlowSide &side : std::as_const(slow))
        Bench::say(QStringLiteral("%1: %2 ms, %3 requests, %4 KB")
                       .arg(side.name, Bench::fmt(side.median()),
                            Bench::fmt(Bench::median(side.requests), 0),
                            Bench::fmt(Bench::median(side.kilobytes), 0)));
    const auto slowRatio = [&](const char *name, int ours, int floor, const char *goal) {
        Bench::printResult(QLatin1String(name), slow[ours].median(), slow[floor].median(),
                           QLatin1String(goal), QStringLiteral("ms"));
    };
    slowRatio("slow-lookup", 0, 1, "<=0.6");
    slowRatio("slow-lookup-item", 2, 3, "<=0.6");
    slowRatio("slow-lookup-share", 4, 5, "<=0.6");
    slowRatio("slow-floor-cache", 1, 6, "record");
    slowRatio("slow-without-images", 7, 1, "record");
    slowRatio("slow-without-fonts", 8, 1, "record");
    slowRatio("slow-without-media", 9, 1, "record");
    slowRatio("slow-without-the-rest", 10, 1, "record");
    slowRatio("slow-skipping-item", 11, 3, "record");
    slowRatio("slow-memory-cache", 11, 12, "record");
    // The first lookup of the run, and the floor's first load, caches empty.
    Bench::say(QStringLiteral("first of the run, caches empty: lumora, name, %1 ms; floor, name, "
                              "%2 ms")
                   .arg(Bench::fmt(first[0].total), Bench::fmt(first[1].total)));
    Bench::printResult(QStringLiteral("slow-first-lookup"), first[0].total, first[1].total,
                       QStringLiteral("record"), QStringLiteral("ms"));
    const auto traffic = [&](const char *name, int ours, int floor) {
        Bench::printResult(QStringLiteral("%1-requests").arg(QLatin1String(name)),
                           Bench::median(slow[ours].requests), Bench::median(slow[floor].requests),
                           QStringLiteral("record"), QString());
        Bench::printResult(QStringLiteral("%1-kilobytes").arg(QLatin1String(name)),
                           Bench::median(slow[ours].kilobytes),
                           Bench::median(slow[floor].kilobytes), QStringLiteral("record"),
                           QStringLiteral("KB"));
    };
    traffic("slow-name", 0, 1);
    traffic("slow-item", 2, 3);
    traffic("slow-share", 4, 5);
    ErrorBox::SetHandler({});
    return 0;
}
