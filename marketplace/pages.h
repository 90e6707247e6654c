// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

struct SampleShop;

// The HTML of the sample marketplace. Pages are built as text and encoded with toGbk()
// right before they are sent.
namespace Pages {

// The sample account that signs in on the log-in host.
inline constexpr char kAccount[] = "lumora_demo";
inline constexpr char kPassword[] = "lumora123";

// Search results for a shopkeeper name; shop is null when the name is unknown.
QString searchResults(const QString &query, const SampleShop *shop);
QString shopFront(const SampleShop &shop);
QString ratingPage(const SampleShop &shop);
// The marketplace's log-in page: an account, a password and a slider to
// drag to the end, sent to the log-in host, which sends the browser on to
// redirect once signed in. error is said above the form, if any.
QString logIn(const QString &redirect, const QString &error = QString());
// The marketplace's check that the visitor is a person: a slider that, once
// dragged to the end, passes the check and sends the browser on to url.
QString sliderCheck(const QString &url);
// The marketplace's home page.
QString home();
// An item's page, in the marketplace's form of today (SampleShop::ItemKind),
// which links to its shop, and above it to recommended, if any; or, when the
// item is gone, the page that says it is off the shelf.
QString itemPage(const SampleShop &shop, const QString &itemId,
                 const SampleShop *recommended = nullptr);
QString itemGone(const QString &itemId);
// The small advertisement page that other pages show in an iframe.
QString advert(const QString &host);

// GBK bytes of html. Characters GBK cannot hold (such as those outside the BMP) become
// numeric character references, which is what a GBK site has to do with them as well.
QByteArray toGbk(const QString &html);

} // namespace Pages
