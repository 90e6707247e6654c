// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sampleshop.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <QSet>

#include <functional>
#include <optional>

#include "httpconnection.h"
#include "networkline.h"

class QTcpServer;

// A sample marketplace reached as an HTTP proxy on 127.0.0.1: it serves the shop search,
// shop front pages and rating pages of the sample shops in shops.json, whatever host the
// browser asks for, and answers everything else with 404. https pages come through a
// CONNECT tunnel to port 443 with a self-signed certificate (tlsidentity.h).
//
// It knows no test scenario. A test adds pages of its own with addRoute(), which are
// looked up before the sample shops' own, and decides each tunnel with setTunnelRule().
class Marketplace : public QObject {
    Q_OBJECT
public:
    // Answers a request whose host and path matched a route's patterns, given the
    // captures of the host pattern followed by those of the path pattern; returns false
    // to leave the request to the routes after it.
    using Route = std::function<bool(const HttpRequest &request, const QStringList &captures,
                                     HttpResponse *response)>;
    // Decides the tunnel a CONNECT gets, which opens unless the rule makes it an error.
    using TunnelRule = std::function<void(const HttpRequest &request, HttpResponse *tunnel)>;

    explicit Marketplace(QObject *parent = nullptr);
    ~Marketplace() override;

    bool listen(quint16 port = 0); // on 127.0.0.1; port 0 picks a free one
    quint16 port() const;
    // Answers every request ms late from now on, as a slow network would; 0 by default.
    void setResponseDelay(int ms);
    // Plays a network as far away as shape says from now on (NetworkLine):
    // every answer is as late, and a new connection's handshake as dear, as
    // the line says; loopback's by default.
    void setNetwork(const NetworkLine::Shape &shape) { m_line->setShape(shape); }
    // The bytes of every answer sent since the count was last reset.
    qint64 bytesSent() const { return m_line->bytes(); }
    void resetBytesSent() { m_line->resetBytes(); }
    // Its search, shop, rating and item pages weigh what today's do
    // (PageWeight); off by default.
    void setPageWeight(bool heavy) { m_heavy = heavy; }

    // Requests whose host and path match both patterns in full go to route first, ahead
    // of the routes added before it and of the sample shops' own.
    void addRoute(const QString &hostPattern, const QString &pathPattern, Route route);
    void setTunnelRule(TunnelRule rule);

    // Every page of the sample shops needs a session first: a visitor that
    // has not signed in is sent to the log-in host, which sends it back once
    // it has. Off by default.
    void setSignInRequired(bool required) { m_signInRequired = required; }
    // Every visitor is a stranger again: whoever signed in or passed the
    // check must do it anew.
    void forgetSessions();

    // Every decoded q value the shop search has received, oldest first.
    QStringList queries() const;
    // And every request, as "METHOD URL"; clearQueries() forgets both.
    QStringList requests() const { return m_requests; }
    void clearQueries();

    // The public key of the https pages' certificate as a browser pins it
    // (SHA-256 of its SubjectPublicKeyInfo, base64); empty when there is no
    // https. A browser started with --ignore-certificate-errors-spki-list=PIN
    // trusts these pages, and no others it would not trust anyway.
    static QString tlsPin();

    static QList<SampleShop> sampleShops();
    // The sample shop of that nick; an empty one when there is none.
    static SampleShop sampleShop(const QString &nick);

private:
    struct Entry {
        QRegularExpression host;
        QRegularExpression path;
        Route route;
    };

    HttpResponse handle(const HttpRequest &request);
    HttpResponse serveQueries() const;
    HttpResponse serveSearch(const HttpRequest &request);
    HttpResponse serveShopFront(const QString &shopId, const HttpRequest &request) const;
    HttpResponse serveRatingPage(const QString &key, const HttpRequest &request) const;
    HttpResponse serveLogIn(const HttpRequest &request);
    HttpResponse serveItem(const HttpRequest &request) const;
    HttpResponse serveShare(const QString &code) const;
    HttpResponse passCheck(const HttpRequest &request);
    // A page of the sample shops, of that kind, with today's weight when asked:
    // pictures and a video of its own, as another shop's page would have, and
    // the marketplace's sheets, scripts and font, the same on every page.
    HttpResponse page(const QString &html, const QString &kind, const QString &seed) const;
    // Whether the visitor has signed in, or has passed the slider check, as
    // its cookies say.
    bool signedIn(const HttpRequest &request) const;
    bool checked(const HttpRequest &request) const;
    // A visitor without a session goes to the log-in host first, when one is
    // required; nothing when it may go on.
    std::optional<HttpResponse> gate(const HttpRequest &request) const;

    QTcpServer *m_server;
    QList<Entry> m_routes;
    TunnelRule m_tunnelRule;
    QList<SampleShop> m_shops;
    QHash<QString, int> m_byNick;
    QHash<QString, int> m_byShopId;
    QHash<QString, int> m_byRateKey;
    QStringList m_queries;
    QStringList m_requests;
    int m_delayMs = 0;
    NetworkLine *m_line;
    bool m_heavy = false;
    mutable int m_heavyPages = 0; // the heavy pages served, each with pictures of its own
    bool m_signInRequired = false;
    QSet<QByteArray> m_sessions; // the cookie2 values of the visitors signed in
    QSet<QByteArray> m_checks;   // the x5sec values of the visitors that passed the check
};
