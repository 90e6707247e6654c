// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "lookupinput.h"

#include "linktests.h"
#include "protocol/marketplacesite.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace Lookup {

namespace {

// Schemes that are never the marketplace's pages, written without "//".
const QStringList kOtherSchemes = {
    QStringLiteral("javascript"), QStringLiteral("data"),     QStringLiteral("file"),
    QStringLiteral("mailto"),     QStringLiteral("vbscript"), QStringLiteral("blob"),
    QStringLiteral("about"),      QStringLiteral("tel"),      QStringLiteral("sms"),
    QStringLiteral("intent"),     QStringLiteral("taobao"),   QStringLiteral("tbopen"),
};

// The scheme the text begins with, as written ("http" of "HTTP://..."), when
// it is one: two letters or more (a drive letter is none), then "://", or one
// of the other schemes and ":". Empty when the text begins with none.
QString writtenScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):(//)?"));
    const QRegularExpressionMatch m = scheme.match(text);
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(1).toLower();
    return m.capturedLength(2) > 0 || kOtherSchemes.contains(name) ? name : QString();
}

// The page's own address, as the lookup would have followed it: a shop's
// front page and an item's page as their links name them, without what
// only tracks the visit; a rating page and a share link as given. The
// scheme stays as it was written: a page asked for over https is not
// fetched in the clear.
Input pageOf(const QUrl &address)
{
    Input input;
    if (IsShopFront(address)) {
        input.kind = Input::Kind::ShopPage;
        input.address = ShopFrontAddress(address);
    } else if (IsItemPage(address)) {
        input.kind = Input::Kind::ItemPage;
        input.address =
            QUrl(QStringLiteral("%1://%2%3?id=%4")
                     .arg(address.scheme(), MarketplaceSite::kItemHost, MarketplaceSite::kItemPath,
                          QUrlQuery(address).queryItemValue(QStringLiteral("id"))));
    } else if (IsRatingPage(address)) {
        input.kind = Input::Kind::RatingPage;
        input.address = address.adjusted(QUrl::RemoveFragment);
    } else if (IsShareLink(address)) {
        input.kind = Input::Kind::ShareLink;
        input.address = address.adjusted(QUrl::RemoveFragment);
    } else if (MarketplaceSite::IsWebAddress(address) &&
               MarketplaceSite::IsTmallHost(address.host())) {
        input.kind = Input::Kind::Tmall;
    } else {
        input.kind = Input::Kind::Refused;
    }
    return input;
}

QUrl asAddress(const QString &token)
{
    const QString scheme = writtenScheme(token);
    return QUrl(scheme.isEmpty() ? QStringLiteral("http://") + token : token, QUrl::StrictMode);
}

} // namespace

bool HoldsAppCode(const QString &text)
{
    static const QRegularExpression code(
        QStringLiteral("(\\p{Sc})(?=[A-Za-z0-9]{0,19}[A-Za-z])([A-Za-z0-9]{8,20})\\1"));
    return code.match(text).hasMatch();
}

Input RecogniseInput(const QString &typed)
{
    const QString text = typed.trimmed();
    // Another program's address: never loaded.
    const QString scheme = writtenScheme(text);
    if (!scheme.isEmpty() && scheme != u"http" && scheme != u"https")
        return {Input::Kind::Refused, QUrl()};

    // The addresses in the text, each a run of the characters an address is
    // written with, up to a blank or a character of the text around it (the
    // share text's 【】 and 「」): the first one of the marketplace counts,
    // and failing that, the first of Tmall.
    static const QRegularExpression run(QStringLiteral("[A-Za-z0-9._~:/?#\\[\\]@!$&'()*+,;=%-]+"));
    bool written = false;
    bool tmall = false;
    for (auto m = run.globalMatch(text); m.hasNext();) {
        const QString token = m.next().captured();
        const bool hasScheme = !writtenScheme(token).isEmpty();
        const bool share =
            token.startsWith(MarketplaceSite::kShareHost.toString() + u'/', Qt::CaseInsensitive);
        if (!hasScheme && !share)
            continue;
        written = written || hasScheme;
        const Input input = pageOf(asAddress(token));
        if (input.kind == Input::Kind::Tmall)
            tmall = true;
        else if (input.kind != Input::Kind::Refused)
            return input;
    }
    if (tmall)
        return {Input::Kind::Tmall, QUrl()};

    // An address without its scheme, alone.
    if (!text.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("\\s")))) {
        const Input input = pageOf(asAddress(text));
        if (input.kind != Input::Kind::Refused)
            return input;
    }
    // The app's code opens in the app alone; no name is searched for it.
    if (HoldsAppCode(text))
        return {Input::Kind::AppCode, QUrl()};
    if (written)
        return {Input::Kind::Refused, QUrl()};
    return {Input::Kind::Name, QUrl()};
}

} // namespace Lookup
