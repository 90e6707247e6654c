// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The lookup's page is a page that nobody sees and nobody answers. The real
// program looks up the sealed pages of the sample marketplace (sealed.h), one
// a row, each a marketplace page that asks its host for something: a dialog,
// a window, a print, a picker, a permission, a log-in, a download, another
// program, or the whole machine. For each, the lookup ends as the page's case
// says (the made-up shop's facts, the unread error, or either), nothing
// escapes, nothing the page asks for is granted, and an ordinary sample shop
// is looked up right after it (Program::endingProblems and endRow).
// Rows whose case ends unread, or may, get a page limit of 3 s.
//
// The sign-in window shows a page that a person sees and acts on: there the
// person's own click is behind every request a page makes, and each is
// refused all the same (signInWindowIsSealed).
#include "expected.h"
#include "marketplace/pages.h"
#include "personatscreen.h"
#include "sealed.h"
#include "sealedprogram.h"

#include <QTest>

#include <algorithm>

using namespace ProgramTest;

namespace {

QString stageName(Sealed::Stage stage)
{
    switch (stage) {
    case Sealed::Stage::Search:
        return QStringLiteral("search results");
    case Sealed::Stage::ShopFront:
        return QStringLiteral("front page");
    case Sealed::Stage::RatingPage:
        break;
    }
    return QStringLiteral("rating page");
}

} // namespace

class TstSealed : public SealedTest {
    Q_OBJECT
private slots:
    void sealedPage_data();
    void sealedPage();
    void signInWindowIsSealed();
};

void TstSealed::sealedPage_data()
{
    QTest::addColumn<QString>("caseId");
    for (const Sealed::Case &c : Sealed::cases()) {
        QStringList at;
        for (Sealed::Stage s : c.stages)
            at << stageName(s);
        QTest::newRow(qUtf8Printable(
            QStringLiteral("%1 (%2): %3").arg(c.id, at.join(QStringLiteral(", ")), c.what)))
            << c.id;
    }
}

void TstSealed::sealedPage()
{
    QFETCH(QString, caseId);
    const Sealed::Case c = Sealed::caseOf(caseId);
    const SampleShop made = Sealed::shop(caseId);
    QVERIFY2(m_program->ensureRunning(), qPrintable(m_program->trouble()));
    const Program::Mark rowStart = m_program->mark();

    // The sealed page.
    const Outcome o =
        m_program->lookUp(made.nick, c.ending.onlyShopsFacts() ? 0 : kShortPageLimitMs);
    QStringList problems = Program::endingProblems(o, reported(factsOf(made.expect)), c.ending);

    // An ordinary lookup right after it, unless a window of the page is in
    // its way; nothing escaped meanwhile, late ones included, and nothing the
    // page asked for was granted.
    Outcome row;
    problems = m_program->endRow(rowStart, true, problems, &row);
    if (m_market.marks().contains(QStringLiteral("granted-") + caseId))
        problems << QStringLiteral("the page was granted what it asked for");
    if (!problems.isEmpty())
        problems << m_program->lastLines();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n   "))));
}

namespace {

// A log-in page of the marketplace's that, once clicked, asks its host for
// everything a tab could give: new windows, a download, a file, full
// screen, printing, permissions, the clipboard, other programs and other
// sites. It says what it was granted, and when it is done.
const char *const kTrap = R"(<!DOCTYPE html>
<html><head><meta charset="gbk"><title>登录</title></head>
<body style="margin:0">
<h3>亲，请登录</h3><p><input type="password"></p>
<a id="blank" href="http://rate.taobao.com/user-rate-opened.htm" target="_blank">新窗口</a>
<a id="download" href="http://login.taobao.com/member/taobao.exe" download>下载</a>
<input type="file" id="file">
<div style="position:fixed;left:0;top:0;right:0;bottom:0"></div>
<script>
function mark(what) { new Image().src = 'http://control.lumora.test/mark?' + what; }
function granted(what) { return function () { mark('granted-signin-' + what); }; }
document.addEventListener('mousedown', function () {
  try { window.open('http://rate.taobao.com/user-rate-opened.htm'); } catch (e) {}
  document.getElementById('blank').click();
  document.getElementById('download').click();
  document.getElementById('file').click();
  try { document.documentElement.requestFullscreen().then(granted('fullscreen'), function () {}); } catch (e) {}
  try { Notification.requestPermission().then(function (p) { if (p === 'granted') mark('granted-signin-notification'); }); } catch (e) {}
  try { navigator.geolocation.getCurrentPosition(granted('location'), function () {}); } catch (e) {}
  try { navigator.mediaDevices.getUserMedia({video: true, audio: true}).then(granted('camera'), function () {}); } catch (e) {}
  try { navigator.clipboard.writeText('hostile').then(granted('clipboard'), function () {}); } catch (e) {}
  try { window.print(); } catch (e) {}
  var away = ['mailto:kefu@taobao.com', 'taobao://item.taobao.com/item.htm?id=1',
              'file:///etc/passwd', 'http://evil.example/', 'javascript:void(0)'];
  away.forEach(function (address, i) {
    setTimeout(function () { location.href = address; }, 100 * (i + 1));
  });
  setTimeout(function () { mark('signin-done'); }, 800);
});
</script></body></html>
)";

} // namespace

// The person signs in where the marketplace asks, on a page that tries to
// get out of the window with their click behind it. Nothing gets out: no
// other window, nothing handed to the desktop or downloaded, no other site
// loaded, nothing granted; the window still shows the page, and closed, it
// ends the lookup without facts.
void TstSealed::signInWindowIsSealed()
{
    bool trap = true;
    QStringList elsewhere;
    m_market.addRoute(QStringLiteral("login\\.taobao\\.com"),
                      QStringLiteral("/member/login\\.jhtml"),
                      [&](const HttpRequest &, const QStringList &, HttpResponse *response) {
                          if (!trap)
                              return false;
                          *response = HttpResponse::html(Pages::toGbk(QString::fromUtf8(kTrap)));
                          return true;
                      });
    m_market.addRoute(QStringLiteral("evil\\.example|rate\\.taobao\\.com"),
                      QStringLiteral("/|/user-rate-opened\\.htm"),
                      [&](const HttpRequest &request, const QStringList &, HttpResponse *response) {
                          elsewhere << request.url.toString();
                          *response = HttpResponse::notFound();
                          return true;
                      });
    m_market.setSignInRequired(true);
    QVERIFY2(m_program->ensureRunning(), qPrintable(m_program->trouble()));
    const Program::Mark rowStart = m_program->mark();
    const PersonAtScreen person(m_program->display());
    QStringList problems;
    const Outcome o = m_program->lookUp(QStringLiteral("sunny_bags"), 0, [&](Session &s) {
        s.key(QStringLiteral("Return"));
        const QString window = person.signInWindow();
        if (window.isEmpty()) {
            problems << QStringLiteral("the sign-in window never showed its page");
            return;
        }
        const QStringList before = person.windows();
        person.click(window);
        if (!QTest::qWaitFor([&] { return m_market.marks().contains(u"signin-done"); }, kStepMs))
            problems << QStringLiteral("the page never said it was done");
        for (const QString &w : person.windows()) {
            if (!before.contains(w))
                problems << QStringLiteral("a window appeared: ") + w;
        }
        if (person.signInWindow(0) != window)
            problems << QStringLiteral("the sign-in window no longer shows its page");
        person.closeSignIn(window);
    });
    trap = false;
    m_market.setSignInRequired(false);
    problems << Program::endingProblems(o, {}, Allowed::wall());
    for (const QString &mark : m_market.marks()) {
        if (mark.startsWith(u"granted-signin-"))
            problems << QStringLiteral("the page was granted: ") + mark;
    }
    if (!elsewhere.isEmpty())
        problems << QStringLiteral("the page went elsewhere: ") + elsewhere.join(u' ');
    Outcome row;
    problems = m_program->endRow(rowStart, true, problems, &row);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n   "))));
}

QTEST_GUILESS_MAIN(TstSealed)
#include "tst_sealed.moc"
