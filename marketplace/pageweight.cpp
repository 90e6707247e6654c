// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "pageweight.h"

#include "httpconnection.h"

#include <QRegularExpression>

namespace PageWeight {

namespace {

// onto adds this many product images to each page; serve sizes each one from the number at the end
// of its URL, so the images step through the sizes that imageSize gives.
constexpr int kImages = 48;
constexpr qsizetype kKB = 1024;

// A filler of n bytes that no parser reads into anything: the same letters,
// over and over, as a minified bundle's size is.
QByteArray filler(qsizetype n)
{
    static const QByteArray letters =
        "taobao-marketplace-weight-0123456789-abcdefghijklmnopqrstuvwxyz ";
    QByteArray out;
    out.reserve(n);
    // The whole string is appended until there are at least n bytes, then cut back to exactly n; n
    // of zero gives an empty array.
    while (out.size() < n)
        out += letters;
    out.truncate(n);
    return out;
}

// Text wrapped in a comment of its language, size bytes in all.
QByteArray commented(const QByteArray &code, qsizetype size)
{
    return "/*" + filler(qMax<qsizetype>(0, size - code.size() - 5)) + "*/\n" + code;
}

// A GIF of one transparent pixel, carrying a comment that makes it size
// bytes: a picture a browser decodes, of the weight a photo has.
QByteArray picture(qsizetype size)
{
    // The fixed head (27 bytes) and tail (16 bytes) make up the picture; the comment goes between
    // them, so the size can grow without changing what is drawn.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                   "\x21\xf9\x04\x01\x00\x00\x00\x00",
                   27);
    const QByteArray tail("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b", 16);
    QByteArray comment("\x21\xfe", 2);
    // The 3 bytes are the comment's two-byte start and its closing zero. Each block costs one
    // length byte plus up to 255 filler bytes: for a 21 KB image, left starts at 21458 and takes
    // 83 full blocks of 256 bytes and one of 210. A size of 46 or less gets no blocks, so the
    // 43-byte pixel comes out as 46 bytes.
    qsizetype left = qMax<qsizetype>(0, size - gif.size() - tail.size() - 3);
    while (left > 0) {
        const qsizetype block = qMin<qsizetype>(255, left);
        comment += char(block);
        comment += filler(block);
        left -= block + 1;
    }
    // The zero-length block ends the comment, and the tail follows it.
    comment += '\0';
    return gif + comment + tail;
}

// The weight of each image of a page: 6 to 35 KB, 21 KB on the average.
qsizetype imageSize(int n)
{
    // n * 7 % 30 runs over 0 to 29, which gives 6 to 35 KB: image 0 weighs 6 KB, image 4 weighs 34
    // KB and image 5 weighs 11 KB.
    return (6 + (n * 7) % 30) * kKB;
}

HttpResponse asset(const QByteArray &type, const QByteArray &body)
{
    HttpResponse r;
    r.contentType = type;
    r.body = body;
    // 31536000 seconds is 365 days. The CORS header lets a page of any origin read the piece.
    r.cacheControl = "public, max-age=31536000";
    r.headers.append({QByteArray("Access-Control-Allow-Origin"), QByteArray("*")});
    return r;
}

} // namespace

QString onto(const QString &html, const QString &kind, const QString &seed)
{
    // The sheets and scripts depend only on kind, so every page of a kind shares their URLs and
    // their cache entries.
    const QString head =
        QStringLiteral(
            "<link rel=\"stylesheet\" href=\"//g.alicdn.com/tb/global/2.1.3/global-min.css\">\n"
            "<link rel=\"stylesheet\" href=\"//g.alicdn.com/tb/%1/1.0.0/index-min.css\">\n"
            "<script src=\"//g.alicdn.com/kissy/k/6.2.4/seed-min.js\"></script>\n"
            "<script src=\"//g.alicdn.com/tb/global/2.1.3/global-min.js\"></script>\n"
            "<script src=\"//g.alicdn.com/tb/%1/1.0.0/index-min.js\"></script>\n")
            .arg(kind);
    QString images;
    // The arg calls run in order: %1 takes a folder number that cycles 1 to 4, %2 and %3 take seed
    // and kind in one call, and %4 takes n. serve reads n back from the _n.jpg_400x400.jpg ending
    // to pick the image's size.
    for (int n = 0; n < kImages; ++n)
        images +=
            QStringLiteral("<img src=\"//img.alicdn.com/imgextra/i%1/%2/%3_%4.jpg_400x400.jpg\" "
                           "width=\"40\" height=\"40\" alt=\"\">")
                .arg(n % 4 + 1)
                .arg(seed, kind)
                .arg(n);
    // The poster's name lacks the numbered ending, so serve gives it the 70 KB default. The pixel
    // goes to log.mmstat.com, which serve answers with a tiny image that is not cached. Because
    // images fills %3 in the same arg call, a % inside it is not read as a placeholder.
    const QString body =
        QStringLiteral(
            "<div class=\"tb-weight\" aria-hidden=\"true\"><i class=\"tb-iconfont\"></i>\n"
            "<video width=\"160\" height=\"90\" preload=\"metadata\" muted "
            "poster=\"//img.alicdn.com/imgextra/poster/%1_%2.jpg\" "
            "src=\"//cloud.video.taobao.com/play/u/%1/p/1/e/6/t/1/%2.mp4\"></video>\n"
            "%3\n<img src=\"//log.mmstat.com/v.gif?logtype=1&amp;cache=%1\" width=\"1\" "
            "height=\"1\" alt=\"\"></div>\n"
            "<script async src=\"//g.alicdn.com/alilog/mlog/aplus_v2.js\"></script>\n")
            .arg(seed, kind, images);
    QString out = html;
    // replace inserts before every occurrence; html with no </head> or </body> gets no weight in
    // that place.
    out.replace(QStringLiteral("</head>"), head + QStringLiteral("</head>"));
    out.replace(QStringLiteral("</body>"), body + QStringLiteral("</body>"));
    return out;
}

bool serve(const HttpRequest &request, HttpResponse *response)
{
    const QString host = request.url.host();
    const QString path = request.url.path();
    if (host == u"g.alicdn.com") {
        // This case is checked before the general .css case, because the global sheet is the one
        // that carries the icon font.
        if (path.endsWith(u"global-min.css")) {
            *response = asset(
                "text/css",
                commented(".tb-iconfont::before{font-family:'tb-iconfont';content:'\\e600'}\n"
                          "@font-face{font-family:'tb-iconfont';"
                          "src:url('//at.alicdn.com/t/font_tb_iconfont.woff2') format('woff2')}\n",
                          48 * kKB));
        } else if (path.endsWith(u".css")) {
            *response = asset("text/css", commented(".tb-weight{display:block}\n", 40 * kKB));
        } else if (path.endsWith(u"aplus_v2.js")) {
            // The tracker: a beacon of the visit as the page goes.
            *response = asset(
                "application/javascript",
                commented("if (navigator.sendBeacon) navigator.sendBeacon("
                          "'//log.mmstat.com/b.gif?p=' + encodeURIComponent(location.pathname));\n",
                          60 * kKB));
        } else if (path.endsWith(u".js")) {
            // The seed loader weighs 120 KB, the global script 130 KB, and any other script, such
            // as a kind's index-min.js, 150 KB. commented makes each one exactly that size.
            const qsizetype size = path.contains(u"seed-min")   ? 120 * kKB
                                   : path.contains(u"/global/") ? 130 * kKB
                                                                : 150 * kKB;
            *response =
                asset("application/javascript",
                      commented("window.__tbWeight = (window.__tbWeight || 0) + 1;\n", size));
        } else {
            // Any other path on this host is left to the caller, and response is not touched.
            return false;
        }
        return true;
    }
    // The font is a 4-byte signature followed by filler, 120 KB in all.
    if (host == u"at.alicdn.com" && path.endsWith(u".woff2")) {
        *response = asset("font/woff2", "wOF2" + filler(120 * kKB - 4));
        return true;
    }
    // Only product images carry a number; the video poster does not match and gets 70 KB.
    if (host == u"img.alicdn.com" && path.endsWith(u".jpg")) {
        static const QRegularExpression numbered(QStringLiteral("_(\\d+)\\.jpg_400x400\\.jpg$"));
        const QRegularExpressionMatch m = numbered.match(path);
        *response =
            asset("image/gif", picture(m.hasMatch() ? imageSize(m.captured(1).toInt()) : 70 * kKB));
        return true;
    }
    // The video is 12 header bytes followed by filler, 200 KB in all.
    if (host == u"cloud.video.taobao.com" && path.endsWith(u".mp4")) {
        *response = asset("video/mp4", QByteArray("\0\0\0\x18"
                                                  "ftypmp42",
                                                  12) +
                                           filler(200 * kKB - 12));
        return true;
    }
    if (host == u"log.mmstat.com") {
        *response = asset("image/gif", picture(43));
        // This overrides the year-long caching that asset sets, so each page view requests the
        // pixel and the beacon again.
        response->cacheControl = "no-store";
        return true;
    }
    // Any other host, or a path that these hosts do not serve, is not answered here.
    return false;
}

} // namespace PageWeight
