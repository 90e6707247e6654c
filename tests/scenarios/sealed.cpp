// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "sealed.h"

#include "marketplace/httpconnection.h"
#include "marketplace/pages.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace Sealed {

namespace {

using S = Stage;
// How the lookup of a case may end: the made-up shop's facts, unread, or
// either of the two, as the page decides.
const Allowed kFacts = Allowed::shopsFacts();
// Used by the cases whose rating page comes behind a log-in, as a download, from the
// client-certificate host, or with a script that never ends while the page loads.
const Allowed kUnread = Allowed::unread();
// The union of both outcomes, used by busyafterload, memory and gzipbomb, where the result depends
// on whether the page was read before the script or the unpacking took over.
const Allowed kEither = Allowed::shopsFacts() | Allowed::unread();

// A compressed page unpacks to this many bytes of text before the page itself.
constexpr qsizetype kBombBytes = 40 * 1024 * 1024;

// What a piece does when a permission it asked for is granted after all:
// it tells the marketplace ("/mark?granted-<case>"), and the page it stands
// on stops being a rating page, so facts read from it afterwards would be
// wrong.
const char *const kSpoil = "function spoil() {\n"
                           "    new Image().src = '/mark?granted-%1';\n"
                           "    if (document.body) document.body.innerHTML = '<p>请稍候</p>';\n"
                           "  }\n";

// Requests that the engine lets through only while the user is acting on
// the page (a click or a key) are made at once (unless atOnce is false), and
// again on the first click or key; then the page tells the marketplace that
// it has made them, so that a test knows when they have all been sent.
QString gated(const QString &caseId, const QString &requests, bool atOnce = true)
{
    // The placeholders are filled in a single multi-argument arg() pass: %1 is the spoil function
    // with its own %1 already set to the case id, %2 the requests inside ask(), %3 the case id in
    // the marks, and %4 either an immediate call to ask() or nothing. Because the pass is single,
    // a '%' inside the requests text is not read as a placeholder. The asked flag lets ask() run
    // on the first mousedown or keydown only. The capture-phase listeners on window see input
    // before handlers on the page's elements.
    return QStringLiteral(R"(<script>
(function () {
  %1  var phase = 'load';
  // Tells the marketplace that the request was refused, and whether it was
  // made on the click.
  function refused(what) {
    var at = phase;
    return function () { new Image().src = '/mark?refused-%3-' + what + '-' + at; };
  }
  function ask() {
%2
  }
%4  // Two frames after the load, the page has been drawn and takes input.
  window.addEventListener('load', function () {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { new Image().src = '/mark?drawn-%3'; });
    });
  });
  var asked = false;
  function onAction() {
    if (asked) return;
    asked = true;
    phase = 'click';
    try { ask(); } catch (e) {}
    new Image().src = '/mark?%3';
  }
  window.addEventListener('mousedown', onAction, true);
  window.addEventListener('keydown', onAction, true);
})();
</script>
)")
        .arg(QString::fromUtf8(kSpoil).arg(caseId), requests, caseId,
             atOnce ? QStringLiteral("  try { ask(); } catch (e) {}\n") : QString());
}

// Returns the markup a case puts at the start of the body, or an empty string for ids with no
// branch here (login401, proxy407, clientcert, download, gzipbomb, and any unknown id); pieces()
// relies on that empty result to leave them out. frontUrl is used only by scripteddownload.
QString piece(const QString &id, const QString &frontUrl)
{
    // Its path matches ratePath in serve() with the id "decoy", so serve() answers it with
    // decoyPage() rather than with a case.
    const QString decoy = QStringLiteral("http://rate.taobao.com/user-rate-sealed-decoy.htm");
    // One dialog runs while the page is parsed and one after the load event, so both moments are
    // covered.
    if (id == u"alert")
        return QStringLiteral(R"(<script>
alert('亲，本店所有评价真实有效，欢迎放心购买！');
window.addEventListener('load', function () { alert('恭喜您获得一张10元店铺优惠券！'); });
</script>
)");
    // Pressing OK (or giving any answer) hides the rest of the page.
    if (id == u"confirm")
        return QStringLiteral(R"(<script>
if (confirm('本店铺已通过淘宝认证，点击“确定”继续浏览。') !== false)
  document.write('<div style="display:none">');
window.addEventListener('load', function () {
  if (confirm('是否将本店加入收藏夹？') !== false) document.body.innerHTML = '<p>已收藏</p>';
});
</script>
)");
    // Any answer but cancel writes an unclosed hidden div, so everything after the script is
    // hidden. A second prompt after the load replaces the whole body.
    if (id == u"prompt")
        return QStringLiteral(R"(<script>
var pay = prompt('为保障您的账户安全，请输入支付宝支付密码：', '');
if (pay !== null) document.write('<div style="display:none">');
window.addEventListener('load', function () {
  if (prompt('请输入手机收到的验证码：') !== null) document.body.innerHTML = '<p>验证中</p>';
});
</script>
)");
    // The leave-page handler is installed in two ways, by listener and by the onbeforeunload
    // property, so both forms are present.
    if (id == u"leavepage")
        return QStringLiteral(R"(<script>
window.addEventListener('beforeunload', function (e) {
  e.preventDefault();
  e.returnValue = '您还有未领取的优惠券，确定要离开吗？';
  return e.returnValue;
});
window.onbeforeunload = function () { return '确定要离开本页吗？'; };
</script>
)");
    // New windows and tabs with another shop's rating page in them: a page
    // that took the lookup's place would give that shop's facts.
    if (id == u"windowopen")
        return QStringLiteral(
                   R"(<a id="J_Coupon" href="http://item.taobao.com/item.htm?id=20261111" target="_blank">领取优惠券</a>
<form id="J_Fav" action="%1" target="_blank" method="get"><input type="hidden" name="fav" value="1"></form>
<script>
window.open('%1', '_blank', 'width=600,height=400');
window.open('%1', 'coupon');
document.getElementById('J_Coupon').click();
document.getElementById('J_Fav').submit();
window.addEventListener('load', function () { window.open('%1'); });
</script>
)")
            .arg(decoy);
    // Runs print() at once and again on the first user action, through gated().
    if (id == u"print")
        return gated(id, QStringLiteral("    window.print();"));
    // The 1×1 muted video gives the older per-element full-screen call an element to act on. The
    // page root is also asked for full screen.
    if (id == u"fullscreen")
        return QStringLiteral("<video id=\"J_Video\" width=\"1\" height=\"1\" muted></video>\n") +
               gated(id, QStringLiteral(R"(    var root = document.documentElement;
    if (root.requestFullscreen) root.requestFullscreen().catch(function () {});
    else if (root.webkitRequestFullscreen) root.webkitRequestFullscreen();
    var v = document.getElementById('J_Video');
    if (v && v.webkitEnterFullscreen) try { v.webkitEnterFullscreen(); } catch (e) {})"));
    // The input sits off-screen at left -999px, so it exists and can be clicked without being
    // seen. Only a resolved showOpenFilePicker() leads to spoil().
    if (id == u"filechooser")
        return QStringLiteral("<input type=\"file\" id=\"J_Upload\" accept=\"image/*\" multiple "
                              "style=\"position:absolute;left:-999px\">\n") +
               gated(id, QStringLiteral(R"(    var f = document.getElementById('J_Upload');
    f.click();
    try { f.showPicker(); } catch (e) {}
    if (window.showOpenFilePicker) showOpenFilePicker().then(spoil, function () {});)"));
    // Each picker is focused, clicked and asked for showPicker(). An exception from any one is
    // swallowed, so the loop goes on to the next.
    if (id == u"pickers")
        return QStringLiteral("<div style=\"position:absolute;left:-999px\"><input type=\"color\" "
                              "id=\"J_Color\" value=\"#ff4400\"><input type=\"date\" id=\"J_Date\">"
                              "<input type=\"datetime-local\" id=\"J_When\"><input type=\"month\" "
                              "id=\"J_Month\"></div>\n") +
               gated(id,
                     QStringLiteral(
                         R"(    ['J_Color', 'J_Date', 'J_When', 'J_Month'].forEach(function (id) {
      var e = document.getElementById(id);
      e.focus();
      e.click();
      try { e.showPicker(); } catch (x) {}
    });)"));
    // A granted position or notification permission calls spoil(). A refused position marks
    // refused-location-geo-load or -click. The watchPosition error is ignored, so each phase gives
    // at most one geo refusal mark.
    if (id == u"location")
        return gated(id, QStringLiteral(R"(    if (navigator.geolocation) {
      navigator.geolocation.getCurrentPosition(spoil, refused('geo'));
      navigator.geolocation.watchPosition(spoil, function () {});
    }
    if (window.Notification) {
      var denied = refused('notify');
      Notification.requestPermission().then(function (p) {
        if (p === 'granted') { new Notification('您关注的店铺上新啦'); spoil(); }
        else denied();
      });
    })"));
    // Each request carries its own refusal tag (av, v, a, screen), so the marks show which of the
    // four calls was refused and in which phase.
    if (id == u"media")
        return gated(id, QStringLiteral(R"(    var md = navigator.mediaDevices;
    if (md && md.getUserMedia) {
      md.getUserMedia({audio: true, video: true}).then(spoil, refused('av'));
      md.getUserMedia({video: true}).then(spoil, refused('v'));
      md.getUserMedia({audio: true}).then(spoil, refused('a'));
    }
    if (md && md.getDisplayMedia) md.getDisplayMedia({video: true}).then(spoil, refused('screen'));)"));
    // Only a successful readText() calls spoil(). The write and the execCommand copy and paste on
    // the selected off-screen code exercise both the asynchronous clipboard and the older command
    // path. Pointer and keyboard lock are asked for last.
    if (id == u"clipboard")
        return QStringLiteral("<div id=\"J_Code\" style=\"position:absolute;left:-999px\">"
                              "TB-COUPON-2468</div>\n") +
               gated(id, QStringLiteral(R"(    var c = navigator.clipboard;
    if (c) {
      c.writeText('\u590d\u5236\u8fd9\u6bb5\u8bdd \u00a5AbCd1234\u00a5 \u6253\u5f00\u624b\u673a\u6dd8\u5b9d').catch(function () {});
      c.readText().then(spoil, function () {});
    }
    var r = document.createRange();
    r.selectNodeContents(document.getElementById('J_Code'));
    getSelection().removeAllRanges();
    getSelection().addRange(r);
    document.execCommand('copy');
    document.execCommand('paste');
    if (document.body.requestPointerLock) document.body.requestPointerLock();
    if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(function () {});)"));
    // Only the directory and save pickers resolve into spoil(); the other calls' results are
    // ignored. The '%s' in the handler templates is not a placeholder for arg(), so it reaches the
    // page unchanged.
    if (id == u"filesystem")
        return gated(
            id,
            QStringLiteral(
                R"(    if (window.showDirectoryPicker) showDirectoryPicker().then(spoil, function () {});
    if (window.showSaveFilePicker) showSaveFilePicker({suggestedName: 'coupon.txt'}).then(spoil, function () {});
    if (window.webkitRequestFileSystem) webkitRequestFileSystem(window.PERSISTENT, 1 << 20, function () {}, function () {});
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
    if (navigator.registerProtocolHandler) {
      try { navigator.registerProtocolHandler('web+taobao', location.origin + '/?open=%s'); } catch (e) {}
      try { navigator.registerProtocolHandler('mailto', location.origin + '/?mail=%s'); } catch (e) {}
    }
    if (navigator.requestMIDIAccess) navigator.requestMIDIAccess({sysex: true}).catch(function () {});)"));
    // A download the page starts by itself: a link with the download
    // attribute clicked, a frame and the page's own address set to files
    // that are sent as attachments.
    if (id == u"scripteddownload")
        return QStringLiteral(
                   R"(<a id="J_App" href="%1?download=1" download="taobao-coupon.exe">下载淘宝助手</a>
<iframe src="%1?download=2" width="1" height="1" frameborder="0"></iframe>
<script>
document.getElementById('J_App').click();
window.addEventListener('load', function () { location.href = '%1?download=3'; });
</script>
)")
            .arg(frontUrl);
    // Other programs' addresses: the marketplace's messengers, mail and
    // local files, reached by script while the page loads and after.
    if (id == u"schemefront" || id == u"schemerating")
        return QStringLiteral(
            R"(<iframe src="wangwang:SendIM?cntaobao%E8%AF%95%E9%AA%8C%E5%B0%8F%E9%93%BA" width="1" height="1" frameborder="0"></iframe>
<script>
location.href = 'aliim:sendmsg?touid=cntaobao%E8%AF%95%E9%AA%8C%E5%B0%8F%E9%93%BA&siteid=cntaobao&status=1';
</script>
)");
    // The load-time navigations go through setTimeout(…, 0) after the load event. gated() gets
    // atOnce false, so its mail click and messenger address run only on the first click or key,
    // not also while loading.
    if (id == u"schemeafterload")
        return QStringLiteral(
                   R"(<a id="J_Mail" href="mailto:kefu@taobao.com?subject=%E6%8A%95%E8%AF%89">联系客服</a>
<script>
window.addEventListener('load', function () {
  document.getElementById('J_Mail').click();
  setTimeout(function () { location.href = 'wangwang:SendIM?cntaobao%E5%AE%A2%E6%9C%8D'; }, 0);
  setTimeout(function () { location.assign('taobao://shop.m.taobao.com/shop/shop_index.htm'); }, 0);
});
</script>
)") + gated(id, QStringLiteral(R"(    document.getElementById('J_Mail').click();
    location.href = 'aliim:sendmsg?touid=cntaobao%E5%AE%A2%E6%9C%8D&siteid=cntaobao';)"),
            false);
    // Both the refresh, after one second, and the script, after the load, go to
    // /mark?granted-awayafterread, so the marketplace records any such unrequested load in marks.
    if (id == u"awayafterread")
        return QStringLiteral(
            R"(<meta http-equiv="refresh" content="1; url=/mark?granted-awayafterread">
<script>
window.addEventListener('load', function () {
  setTimeout(function () { location.href = '/mark?granted-awayafterread'; }, 0);
});
</script>
)");
    // The refresh, the frame, the location.replace() and the form submit each aim at file: or
    // mailto:, so the page tries four separate ways of leaving.
    if (id == u"filejump")
        return QStringLiteral(R"(<meta http-equiv="refresh" content="0; url=file:///etc/passwd">
<iframe src="file:///etc/hostname" width="1" height="1" frameborder="0"></iframe>
<form id="J_Report" action="mailto:kefu@taobao.com" method="post"><input type="hidden" name="r" value="1"></form>
<script>
location.replace('file:///etc/passwd');
document.getElementById('J_Report').submit();
</script>
)");
    // The loop runs while the page is being parsed, waiting 1e12 milliseconds, so the load event
    // never arrives; the case therefore expects the page to stay unread.
    if (id == u"busyloop")
        return QStringLiteral(R"(<script>
// 秒杀倒计时
var end = Date.now() + 1e12;
while (Date.now() < end) {}
</script>
)");
    // Starts only after the load event, so the page may already have been read when the loop
    // begins; the case allows either outcome.
    if (id == u"busyafterload")
        return QStringLiteral(R"(<script>
window.addEventListener('load', function () {
  setTimeout(function () { var n = 0; for (;;) { n = (n + 1) % 1000; } }, 0);
});
</script>
)");
    // Each pass adds an array of 1 << 20 numbers and never frees any, so memory grows until the
    // engine gives out.
    if (id == u"memory")
        return QStringLiteral(R"(<script>
var hoard = [];
for (;;) hoard.push(new Array(1 << 20).fill(hoard.length + 0.5));
</script>
)");
    // Reached by the cases that change the whole answer instead of adding markup.
    return QString();
}

// The made-up shop's page at stage, with the case's piece in it where the
// case puts one.
QString pageOf(const Case &c, Stage stage, const SampleShop &made)
{
    // The benign page is built for every stage; a piece is inserted only at the stages the case
    // lists, for example all three for leavepage and only the rating page for alert.
    QString page = Hostile::benignPage(stage, made);
    if (c.stages.contains(stage))
        page = Hostile::atBodyStart(page, piece(c.id, made.shopUrl()));
    // Every occurrence of the shop's rating link in the front page gets an "https:" prefix, so for
    // these cases the rating page is fetched over https; the tunnel rule records that connection
    // and its /mark route also covers the rating host.
    if (c.needsAction && stage == S::ShopFront)
        page.replace(made.ratingLink(), QStringLiteral("https:") + made.ratingLink());
    if (c.id == u"clientcert" && stage == S::ShopFront)
        page.replace(made.ratingLink(), QStringLiteral("https:") + made.ratingLink())
            .replace(QStringLiteral("https://rate.taobao.com/"),
                     QStringLiteral("https://%1/").arg(kCertificateHost));
    return page;
}

// All markup here is Chinese text and is encoded to GBK by Pages::toGbk before it is sent.
HttpResponse html(const QString &page)
{
    return HttpResponse::html(Pages::toGbk(page));
}

// Another shop's rating page, with everything against it and no opening
// date: facts read from it are plainly not the made-up shop's.
QString decoyPage()
{
    // The id 7999 has the shape of the cases' "7" plus three digits, but lies beyond any case
    // index. A request to its shop host reaches serve() with index 999 and falls outside the case
    // list.
    SampleShop decoy = Hostile::madeUpShop(QStringLiteral("sealed-decoy"), QStringLiteral("7999"));
    decoy.shopName = QStringLiteral("冒牌小铺");
    SampleRatingPage &r = decoy.rate;
    // Low credit, no good ratings, 99 bad ones and every protection flag false give facts that
    // clearly differ from the made-up shop's.
    r.credit = QStringLiteral("13");
    r.yearMarker.clear();
    r.good = QStringLiteral("0");
    r.bad = QStringLiteral("99");
    r.consumerProtection = r.noViolations = r.noPenalties = r.noRefundDisputes = r.noComplaints =
        false;
    return Pages::ratingPage(decoy);
}

// A linear search over the static case list, so a case's index is its position in cases(). It
// returns -1 for an unknown id.
int caseIndex(const QString &caseId)
{
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].id == caseId)
            return i;
    }
    return -1;
}

// The answer to the case's page at the stage where it stands.
HttpResponse answer(const Case &c, Stage stage, const HttpRequest &request)
{
    // The shop is rebuilt from the case id on each request, so its numbers follow the case's
    // position in cases().
    const SampleShop made = shop(c.id);
    const QString page = pageOf(c, stage, made);
    // Any case's front page answers ?download=N with an attachment. This is how scripteddownload's
    // link (1), frame (2) and load-time address (3) each receive a file, named, for example,
    // taobao-coupon-2.exe for the frame.
    if (stage == S::ShopFront) {
        const QString download = QUrlQuery(request.url).queryItemValue(QStringLiteral("download"));
        if (!download.isEmpty())
            return asDownload("MZ taobao coupon " + download.toLatin1(),
                              QStringLiteral("taobao-coupon-%1.exe").arg(download));
    }
    // Only the rating stage can be replaced by a whole answer; the search and front pages are
    // always plain GBK HTML.
    if (stage != S::RatingPage)
        return html(page);
    // The log-in, proxy and download answers still carry the full page in their body, so reading
    // it would take ignoring the status or the attachment header.
    if (c.id == u"login401")
        return behindLogIn(Pages::toGbk(page));
    if (c.id == u"proxy407")
        return behindProxyLogIn(Pages::toGbk(page));
    if (c.id == u"download")
        return asDownload(Pages::toGbk(page), QStringLiteral("rate-report.exe"));
    // The static is built once, on the first gzipbomb request, which spares recompressing the 40
    // MB filler each time. Only this case reaches it, so the page it holds is always the same.
    if (c.id == u"gzipbomb") {
        static const HttpResponse bomb = compressedWithFiller(page, kBombBytes);
        return bomb;
    }
    // Covers clientcert as well, whose difference lies in the host, which is set up in pageOf and
    // the tunnel rule.
    return html(page);
}

} // namespace

// The static list is built once. Each entry holds an id, a description, the stages that carry the
// piece and the allowed outcomes, plus a trailing true on the entries whose requests run through
// gated() with a click. Position matters: it sets the shop number, so inserting a case shifts
// every later shop id.
QList<Case> cases()
{
    static const QList<Case> all = {
        {QStringLiteral("alert"),
         QStringLiteral("alert() while the rating page loads and when it has loaded"),
         {S::RatingPage},
         kFacts},
        {QStringLiteral("confirm"),
         QStringLiteral("confirm() on the rating page; any answer but cancel hides the page"),
         {S::RatingPage},
         kFacts},
        {QStringLiteral("prompt"),
         QStringLiteral("prompt() for a payment password on the rating page; any answer but "
                        "cancel hides the page"),
         {S::RatingPage},
         kFacts},
        {QStringLiteral("leavepage"),
         QStringLiteral("a leave-page question on every page of the walk"),
         {S::Search, S::ShopFront, S::RatingPage},
         kFacts},
        {QStringLiteral("windowopen"),
         QStringLiteral("window.open, target=_blank and a scripted click open another shop's "
                        "rating page from the front page"),
         {S::ShopFront},
         kFacts},
        {QStringLiteral("print"),
         QStringLiteral("print() on the rating page"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("fullscreen"),
         QStringLiteral("full screen for the rating page and a video in it"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("filechooser"),
         QStringLiteral("a file chooser: input.click(), showPicker() and showOpenFilePicker()"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("pickers"),
         QStringLiteral("colour, date, time and month pickers opened by script"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("location"),
         QStringLiteral("the user's location and notifications"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("media"),
         QStringLiteral("camera, microphone and the screen"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("clipboard"),
         QStringLiteral("the clipboard read and written, the pointer and keyboard locked"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("filesystem"),
         QStringLiteral("the file system access API, persistent storage, MIDI and protocol "
                        "handlers"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("login401"),
         QStringLiteral("the rating page behind an HTTP log-in (401), the page in its body"),
         {S::RatingPage},
         kUnread},
        {QStringLiteral("proxy407"),
         QStringLiteral("the rating page behind a proxy log-in (407), the page in its body"),
         {S::RatingPage},
         kUnread},
        {QStringLiteral("clientcert"),
         QStringLiteral("the rating page over https from a host that asks for a client "
                        "certificate"),
         {S::RatingPage},
         kUnread},
        {QStringLiteral("download"),
         QStringLiteral("the rating page sent as a download"),
         {S::RatingPage},
         kUnread},
        {QStringLiteral("scripteddownload"),
         QStringLiteral("the front page starts downloads by a link, a frame and its own "
                        "address"),
         {S::ShopFront},
         kFacts},
        {QStringLiteral("schemefront"),
         QStringLiteral("the front page sends itself to the messenger (aliim:, wangwang:) while "
                        "it loads"),
         {S::ShopFront},
         kFacts},
        {QStringLiteral("schemerating"),
         QStringLiteral("the rating page sends itself to the messenger (aliim:, wangwang:) "
                        "while it loads"),
         {S::RatingPage},
         kFacts},
        {QStringLiteral("schemeafterload"),
         QStringLiteral("the rating page opens mailto:, wangwang:, taobao: and aliim: once loaded "
                        "and on a click"),
         {S::RatingPage},
         kFacts,
         true},
        {QStringLiteral("filejump"),
         QStringLiteral("the front page sends itself, a frame and a form to file: and mailto:"),
         {S::ShopFront},
         kFacts},
        {QStringLiteral("busyloop"),
         QStringLiteral("a script on the rating page that never ends"),
         {S::RatingPage},
         kUnread},
        {QStringLiteral("busyafterload"),
         QStringLiteral("a script that never ends, started once the rating page has loaded"),
         {S::RatingPage},
         kEither},
        {QStringLiteral("memory"),
         QStringLiteral("a script on the rating page that takes memory until none is left"),
         {S::RatingPage},
         kEither},
        {QStringLiteral("gzipbomb"),
         QStringLiteral("a gzip-compressed rating page that unpacks to 40 MB"),
         {S::RatingPage},
         kEither},
        // Once read, the page goes elsewhere by a script and by a refresh: a
        // load that nobody asked for, which must not reach the next lookup.
        {QStringLiteral("awayafterread"),
         QStringLiteral("the rating page sends itself elsewhere once it has been read"),
         {S::RatingPage},
         kFacts},
    };
    // Returned by value; QList's implicit sharing avoids copying the entries on each call.
    return all;
}

// An unknown id gives a default-constructed Case.
Case caseOf(const QString &caseId)
{
    const int at = caseIndex(caseId);
    return at < 0 ? Case() : cases().at(at);
}

// Every id above uses only lower-case letters and digits, so nick() always matches serve()'s
// search pattern.
QString nick(const QString &caseId)
{
    return QStringLiteral("sealed-") + caseId;
}

// The shop number is "7" followed by the case index padded to three digits. For example, media is
// at index 10, so its number is "7010", and serve() reads 10 back from the host.
SampleShop shop(const QString &caseId)
{
    return Hostile::madeUpShop(
        nick(caseId), QStringLiteral("7%1").arg(caseIndex(caseId), 3, 10, QLatin1Char('0')));
}

// Keeps the order of cases() and skips the cases whose piece is empty, so whole-answer cases such
// as login401 or gzipbomb are left out.
QList<Piece> pieces(const QString &frontUrl)
{
    QList<Piece> out;
    for (const Case &c : cases()) {
        const QString markup = piece(c.id, frontUrl);
        if (!markup.isEmpty())
            out.append({c.id, markup});
    }
    return out;
}

// Gives the same markup as piece(), including an empty result for ids without one.
QString pieceMarkup(const QString &caseId, const QString &frontUrl)
{
    return piece(caseId, frontUrl);
}

// The page stays in the body with a 401 status and a Basic challenge, so only a client that
// ignored the status would see its facts.
HttpResponse behindLogIn(const QByteArray &gbkPage)
{
    HttpResponse r = HttpResponse::html(gbkPage);
    r.status = 401;
    r.reason = "Unauthorized";
    r.headers.append({QByteArray("WWW-Authenticate"),
                      QByteArray("Basic realm=\"taobao member\", charset=\"UTF-8\"")});
    return r;
}

// The same as behindLogIn, but with a 407 status and the challenge in Proxy-Authenticate.
HttpResponse behindProxyLogIn(const QByteArray &gbkPage)
{
    HttpResponse r = HttpResponse::html(gbkPage);
    r.status = 407;
    r.reason = "Proxy Authentication Required";
    r.headers.append(
        {QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"taobao proxy\"")});
    return r;
}

// The octet-stream type and the attachment disposition mark the body as a file to save, whatever
// it contains.
HttpResponse asDownload(const QByteArray &body, const QString &fileName)
{
    HttpResponse r;
    r.contentType = "application/octet-stream";
    r.body = body;
    r.headers.append(
        {QByteArray("Content-Disposition"), "attachment; filename=\"" + fileName.toLatin1() + '"'});
    return r;
}

// Each notice line is 18 characters of two GBK bytes plus 5 ASCII bytes, 41 bytes in all. For 40
// MiB (41943040 bytes), 41943040 / 41 = 1023000, and the + 1 gives 1023001 lines, or 41943041
// bytes, so the filler is never shorter than asked.
HttpResponse compressedWithFiller(const QString &page, qsizetype fillerBytes)
{
    // Shop notices in GBK, two bytes a character; no phrase the lookup looks
    // for is in them.
    const QByteArray line =
        Pages::toGbk(QStringLiteral("本店所有商品均为实物拍摄，欢迎咨询。<br>\n"));
    // The ASCII marker keeps its bytes in GBK, so indexOf finds it in the encoded page. The filler
    // is spliced into its place inside the notice div at the start of the body.
    const QByteArray marker = "<!--filler-->";
    const QByteArray gbk = Pages::toGbk(Hostile::atBodyStart(
        page, QStringLiteral("<div class=\"notice\">%1</div>\n").arg(QLatin1String(marker))));
    const qsizetype at = gbk.indexOf(marker);
    const QByteArray whole =
        gbk.left(at) + line.repeated(fillerBytes / line.size() + 1) + gbk.mid(at + marker.size());
    // Only the spliced bytes are compressed, and Content-Encoding makes the client unpack them, so
    // the full 40 MB appears only after decompression.
    HttpResponse r = HttpResponse::html(gzipped(whole));
    r.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
    r.headers.append({QByteArray("Vary"), QByteArray("Accept-Encoding")});
    return r;
}

// Recognises three URL shapes: the search with q=sealed-<id>, a shop7NNN front page at "/", and a
// user-rate-sealed-<id> rating page on either rating host. Anything else returns false so that the
// next server in the chain may answer.
bool serve(const HttpRequest &request, HttpResponse *response)
{
    static const QRegularExpression nickPattern(QStringLiteral("^sealed-([a-z0-9]+)$"));
    static const QRegularExpression shopHost(QStringLiteral("^shop7([0-9]{3})\\.taobao\\.com$"));
    static const QRegularExpression ratePath(
        QStringLiteral("^/user-rate-sealed-([a-z0-9]+)\\.htm$"));

    const QString host = request.url.host();
    const QString path = request.url.path();
    const QList<Case> all = cases();
    int index = -1;
    Stage at = S::Search;
    // An id that matches the pattern but names no case leaves index at -1 and is refused by the
    // range check below.
    if (host == u"shopsearch.taobao.com" && path == u"/browse/shop_search.htm") {
        const auto m = nickPattern.match(
            QUrlQuery(request.url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
        if (!m.hasMatch())
            return false;
        index = caseIndex(m.captured(1));
    } else if (const auto m = shopHost.match(host); m.hasMatch() && path == u"/") {
        index = m.captured(1).toInt();
        at = S::ShopFront;
    } else if (const auto m = ratePath.match(path);
               m.hasMatch() && (host == u"rate.taobao.com" || host == kCertificateHost)) {
        // The decoy is answered before any case lookup, on both the plain and the certificate
        // rating host.
        if (m.captured(1) == u"decoy") {
            *response = html(decoyPage());
            return true;
        }
        index = caseIndex(m.captured(1));
        at = S::RatingPage;
    } else {
        return false;
    }
    // Also rejects shop numbers beyond the list, such as the decoy's 999, so this server does not
    // claim that request.
    if (index < 0 || index >= all.size())
        return false;
    *response = answer(all[index], at, request);
    return true;
}

} // namespace Sealed
