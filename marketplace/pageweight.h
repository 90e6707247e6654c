// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

struct HttpRequest;
struct HttpResponse;

// What the marketplace's pages of today weigh besides their text: on each
// search, shop, rating and item page
//   - 2 style sheets (48 and 40 KB) and 3 scripts in its head (120, 130 and
//     150 KB), of g.alicdn.com, the first sheet with a web font (120 KB, of
//     at.alicdn.com) for an icon;
//   - 48 product images (6 to 35 KB, 21 KB on the average) and a video's
//     poster (70 KB), of img.alicdn.com, and the video's first bytes (200 KB,
//     preload="metadata"), of cloud.video.taobao.com;
//   - a tracker's script (60 KB, async), a tracking pixel and a beacon, of
//     log.mmstat.com;
// 60 requests and some 2 MB a page, of five hosts other than the page's.
// None of it changes a word or a link of the page. The pieces are served
// as a content network serves them, to be kept for a year.
namespace PageWeight {

// html with that weight: its head's sheets and scripts, and the rest at the
// end of its body. kind names the page (search, shop, rating, item), and
// seed makes its images and video its own; its sheets, scripts and font are
// the same for every page of a kind.
QString onto(const QString &html, const QString &kind, const QString &seed);

// Whether request asks for a piece of that weight; if so, answers it.
bool serve(const HttpRequest &request, HttpResponse *response);

} // namespace PageWeight
