// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "lookup/walls.h"

#include <QTest>

using namespace Lookup;

class TstWalls : public QObject {
    Q_OBJECT
private slots:
    void wall_data();
    void wall();
};

namespace {

// A page the step could not use, at address, saying text.
DocumentSnapshot page(const QString &address, const QString &text = QString())
{
    DocumentSnapshot s;
    s.hasDocument = true;
    s.hasBody = true;
    s.address = QUrl(address);
    s.bodyText = text;
    return s;
}

DocumentSnapshot withPassword(DocumentSnapshot s)
{
    s.hasPasswordField = true;
    return s;
}

DocumentSnapshot withFrame(DocumentSnapshot s, const QString &frame)
{
    s.frameAddresses << QStringLiteral("http://ad.example/") << frame;
    return s;
}

} // namespace

Q_DECLARE_METATYPE(DocumentSnapshot)

void TstWalls::wall_data()
{
    QTest::addColumn<DocumentSnapshot>("page");
    QTest::addColumn<bool>("isWall");
    const QString rate = QStringLiteral("http://rate.taobao.com/user-rate-abc.htm");
    const auto row = [](const char *name, const DocumentSnapshot &page, bool isWall) {
        QTest::newRow(name) << page << isWall;
    };
    // The marketplace's own walls, as it shows them to a stranger.
    row("on the log-in host, whatever it says",
        page("https://login.taobao.com/member/login.jhtml?redirectURL=x"), true);
    row("on the mobile log-in host", page("https://login.m.taobao.com/login.htm"), true);
    row("the log-in host in capitals", page("http://LOGIN.TAOBAO.COM/"), true);
    row("the check page on the search host",
        page("https://shopsearch.taobao.com//_____tmd_____/punish?x5secdata=a&x5step=1"), true);
    row("a password field on the rating host", withPassword(page(rate)), true);
    row("a log-in box of the log-in host in a frame",
        withFrame(page(rate),
                  QStringLiteral("https://login.taobao.com/member/login.jhtml?style=mini")),
        true);
    row("a slider to drag", page(rate, QStringLiteral("亲，请拖动下方滑块完成验证")), true);
    row("a slider to drag to the end", page(rate, QStringLiteral("请按住滑块，拖动到最右边")),
        true);
    row("a code to type", page(rate, QStringLiteral("请输入验证码")), true);
    row("sign in to see more", page(rate, QStringLiteral("登录后查看更多评价")), true);
    row("sign in first", page(rate, QStringLiteral("请先登录")), true);
    // Pages that are simply not there.
    row("an empty page", page(rate), false);
    row("an error page", page(rate, QStringLiteral("404 Not Found")), false);
    row("the home page, with its log-in link's words",
        page("http://www.taobao.com/", QStringLiteral("亲，请登录 免费注册")), false);
    row("a frame of another host", withFrame(page(rate), QStringLiteral("http://ad.example/x")),
        false);
    row("the page went away", DocumentSnapshot(), false);
    // Nobody is asked to sign in on a page of another site, however it looks.
    row("a look-alike log-in host", page("http://login.taobao.com.evil.example/"), false);
    row("the log-in host in the path", page("http://evil.example/login.taobao.com/"), false);
    row("the log-in host as a user name", page("http://login.taobao.com@evil.example/"), false);
    row("a domain that merely ends alike", withPassword(page("http://nottaobao.com/")), false);
    row("a password field on another site", withPassword(page("https://evil.example/")), false);
    row("a slider on another site", page("http://evil.example/", QStringLiteral("滑块")), false);
    row("the check path on another site", page("http://evil.example//_____tmd_____/punish"), false);
    row("another scheme", page("file:///login.taobao.com/", QStringLiteral("滑块")), false);
}

// A page that a step could not use asks something of the person only on the
// marketplace, and only in the ways the marketplace's walls do.
void TstWalls::wall()
{
    QFETCH(DocumentSnapshot, page);
    QFETCH(bool, isWall);
    QCOMPARE(IsWall(page), isWall);
}

QTEST_APPLESS_MAIN(TstWalls)
#include "tst_walls.moc"
