// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "scenariomarketplace.h"

#include "hostile.h"
#include "pagefuzz.h"
#include "sealed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

ScenarioMarketplace::ScenarioMarketplace(QObject *parent) : Marketplace(parent)
{
    // A port on loopback where nothing listens, for the pages that send the
    // browser to a refused connection.
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost))
        m_refusedPort = probe.serverPort();
    probe.close();

    // What the pages say they have done, also on the rating host, which a
    // secure rating page may fetch from.
    addRoute(QStringLiteral("control\\.lumora\\.test|rate\\.taobao\\.com"), QStringLiteral("/mark"),
             [this](const HttpRequest &request, const QStringList &, HttpResponse *response) {
                 m_marks.append(request.url.query(QUrl::FullyDecoded));
                 response->status = 204;
                 response->reason = "No Content";
                 return true;
             });
    addRoute(QStringLiteral("control\\.lumora\\.test"), QStringLiteral("/tunnels"),
             [this](const HttpRequest &, const QStringList &, HttpResponse *response) {
                 *response = HttpResponse::json(QJsonDocument(QJsonArray::fromStringList(m_tunnels))
                                                    .toJson(QJsonDocument::Compact));
                 return true;
             });
    // The scenarios know their own requests by the names, hosts and keys
    // they make up.
    addRoute(QStringLiteral(".*"), QStringLiteral(".*"),
             [this](const HttpRequest &request, const QStringList &, HttpResponse *response) {
                 return Hostile::serve(request, m_refusedPort, response) ||
                        Sealed::serve(request, response) || PageFuzz::serve(request, response);
             });
    setTunnelRule([this](const HttpRequest &request, HttpResponse *tunnel) {
        m_tunnels.append(request.url.authority());
        tunnel->clientCertificate = request.url.host() == Sealed::kCertificateHost;
    });
}

void noteFrontPageAsked(Marketplace *market, const QString &nick, bool *asked)
{
    const SampleShop shop = Marketplace::sampleShop(nick);
    market->addRoute(QStringLiteral("shop") + shop.shopId + QStringLiteral("\\.taobao\\.com"),
                     QStringLiteral(".*"),
                     [asked](const HttpRequest &, const QStringList &, HttpResponse *) {
                         *asked = true;
                         return false;
                     });
}
