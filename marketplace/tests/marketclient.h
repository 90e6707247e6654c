// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// A client of the sample marketplace for its tests: pages fetched through it as a
// proxy, raw exchanges on a connection of their own, and the markup read the way the
// lookup reads the rendered page.
#pragma once

#include "marketplace/marketplace.h"
#include "marketplace/tlsidentity.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QTest>

struct Page {
    int status = 0;
    QByteArray contentType;
    QByteArray location;
    QByteArray body;
    QString text; // the body decoded as GBK
};

inline QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

inline QString searchUrl(const QString &nick)
{
    return QStringLiteral("http://shopsearch.taobao.com/browse/shop_search.htm?q=") +
           QString::fromLatin1(QUrl::toPercentEncoding(nick)) +
           QStringLiteral("&title=title&nick=nick&tab=3&s=0");
}

// The href values of the page's links, in document order.
inline QStringList hrefs(const QString &html)
{
    static const QRegularExpression href(QStringLiteral("<a [^>]*href=\"([^\"]*)\""));
    QStringList out;
    for (const auto &m : href.globalMatch(html))
        out << m.captured(1).replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

// The text of every A element, in document order.
inline QStringList linkTexts(const QString &html)
{
    static const QRegularExpression link(QStringLiteral("<a[ >].*?>(.*?)</a>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList out;
    for (const auto &m : link.globalMatch(html))
        out << m.captured(1).remove(tag).replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

// The page's links, resolved against its address as a browser resolves
// them, in document order.
inline QList<QUrl> links(const QString &html, const QUrl &page)
{
    QList<QUrl> out;
    for (const QString &h : hrefs(html))
        out << page.resolved(QUrl(h));
    return out;
}

// The first link of the page at page to a shop's front page, judged by its
// parsed address (shop<digits>.taobao.com, the path "/" or none), as the
// front page's own address; empty when there is none. On the search results
// that is the link as written.
inline QString shopLink(const QString &html, const QUrl &page = QUrl(QStringLiteral("http://x/")))
{
    static const QRegularExpression host(QStringLiteral("^shop[0-9]+\\.taobao\\.com$"));
    for (const QUrl &link : links(html, page)) {
        if (host.match(link.host()).hasMatch() && (link.path().isEmpty() || link.path() == u"/"))
            return link.scheme() + QStringLiteral("://") + link.host() + u'/';
    }
    return {};
}

// The first link of the page at page to a rating page, on a host of the
// marketplace.
inline QString rateLink(const QString &html, const QUrl &page = QUrl(QStringLiteral("http://x/")))
{
    for (const QUrl &link : links(html, page)) {
        if (link.host().endsWith(u".taobao.com") && link.path().startsWith(u"/user-rate"))
            return link.toString();
    }
    return {};
}

inline QByteArray responseHeader(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

class MarketClient {
public:
    explicit MarketClient(const Marketplace &market) : m_port(market.port())
    {
        m_nam.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_port));
    }

    // The page at url; with a form, that form posted to it. The client keeps
    // the cookies it is given, as a browser does.
    Page get(const QString &url, const QByteArray &form = QByteArray())
    {
        QNetworkRequest request(QUrl::fromEncoded(url.toUtf8()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        // The compressed sealed page unpacks to far more than Qt unpacks unasked.
        request.setDecompressedSafetyCheckThreshold(-1);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        // The marketplace's https pages, with its own certificate, and none
        // other's.
        if (request.url().scheme() == u"https") {
            QSslConfiguration tls = request.sslConfiguration();
            tls.setCaCertificates({TlsIdentity::get().certificate});
            request.setSslConfiguration(tls);
        }
        QNetworkReply *reply = form.isNull() ? m_nam.get(request) : m_nam.post(request, form);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!finished.wait(5000))
            qWarning("no answer for %s", qPrintable(url));
        Page page;
        page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        page.contentType = reply->rawHeader("Content-Type");
        page.location = reply->rawHeader("Location");
        page.body = reply->readAll();
        page.text = QStringDecoder("GBK").decode(page.body);
        reply->deleteLater();
        return page;
    }

    // One request sent as it is on a connection of its own; the whole answer.
    QByteArray exchange(const QByteArray &request)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!socket.waitForConnected(5000))
            return {};
        socket.write(request);
        QByteArray answer;
        const bool closed = QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            20000);
        if (!closed)
            qWarning("the connection stayed open after %s", request.left(80).constData());
        return answer + socket.readAll();
    }

    QNetworkAccessManager &network() { return m_nam; }

private:
    quint16 m_port;
    QNetworkAccessManager m_nam;
};

// Reads the rating page markup the way the client reads the rendered page and compares
// with the shop's expectations.
inline void checkRatingFacts(const SampleShop &shop, const QString &html)
{
    const SampleExpectation &e = shop.expect;
    QCOMPARE(html.contains(QStringLiteral("卖家已提交保证金，加入消费者保障服务")),
             e.consumerProtection);
    QCOMPARE(html.contains(QStringLiteral("无违规行为")), !e.violations);
    QCOMPARE(html.contains(QStringLiteral("该会员遵守淘宝用户行为管理规则良好")), !e.penalties);
    QCOMPARE(html.contains(QStringLiteral("天无退款纠纷")), !e.refundDisputes);
    QCOMPARE(html.contains(QStringLiteral("天无投诉")), !e.complaintDisputes);

    // The credit stands alone in a block directly followed by the virtual goods block.
    static const QRegularExpression credit(QStringLiteral(
        "<div class=\"credit\">卖家信用: ([^<]*)</div><div class=\"virtual\">虚拟商品交易"));
    const QRegularExpressionMatch m = credit.match(html);
    QVERIFY(m.hasMatch());
    QCOMPARE(m.captured(1).remove(QLatin1Char(' ')), e.sellerCredit);
    QCOMPARE(html.count(QStringLiteral("卖家信用: ")), 1);

    QString year = QStringLiteral("未知");
    for (const QString &marker : {QStringLiteral("开店时间："), QStringLiteral("创店时间：")}) {
        const int at = html.indexOf(marker);
        if (at >= 0) {
            year = html.mid(at + marker.size(), 4);
            break;
        }
    }
    QCOMPARE(year, e.registeredOn);
    QCOMPARE(e.uncertified, year == QStringLiteral("未知"));

    const QStringList texts = linkTexts(html);
    const int first = texts.indexOf(QStringLiteral("关闭"), 1);
    const int last = texts.lastIndexOf(QStringLiteral("来自买家的评价"));
    QVERIFY(first >= 1);
    QVERIFY(last >= first + 8);
    QCOMPARE(texts.at(first + 6), e.recentGoodRatings);
    QCOMPARE(texts.at(first + 8), e.recentBadRatings);
}
