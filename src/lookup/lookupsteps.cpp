// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Where a lookup goes from the page its step has loaded: the one place that
// says whether a step can use a page, and what comes of it.
//
//   search results  the first link of a shop's front page, by its old
//                   shape, or "not found"
//   shop's page     the rating link on a host of the marketplace; when the
//                   lookup came from an item, only on a page that names the
//                   item's seller, else the next shop
//   rating page     read, if it is one, on the marketplace, of the seller
//   item's page     the seller it names, and the shops it links, one by one,
//                   then the seller's name searched for
//   short link      the item's page or the shop's page it has landed on
#include "linktests.h"
#include "messages.h"
#include "protocol/marketplacesite.h"
#include "ratingpage.h"
#include "shoplookup.h"
#include "text/textrules.h"

ShopLookup::Next ShopLookup::decide(Stage stage, const DocumentSnapshot &page) const
{
    switch (stage) {
    case Stage::SearchResults:
        return fromSearchResults(page);
    case Stage::ShopPage:
        return fromShopPage(page);
    case Stage::RatingPage:
        return fromRatingPage(page);
    case Stage::ItemPage:
        return fromItemPage(page);
    case Stage::ShareLink:
        return fromShareLink(page);
    }
    return Next();
}

ShopLookup::Next ShopLookup::fromSearchResults(const DocumentSnapshot &page) const
{
    Next next;
    const qsizetype i = Lookup::FirstLink(page.linkHrefs, Lookup::IsShopLink);
    if (i >= 0) {
        // A shop link outweighs a "not found" elsewhere on the page: the
        // lookup goes on and is not reported as failed.
        next.kind = Next::Kind::Go;
        next.step = {Stage::ShopPage, QUrl(page.linkHrefs[i]), QString()};
        return next;
    }
    if (Text::FindText(MarketplaceSite::kNotFound, page.bodyText) != 0) {
        // The seller's name, searched for as the last resort, is not there.
        next.ending = m_hunt ? Ending::SellerNotFound : Ending::NotFound;
        return next;
    }
    // A dead end: neither a shop nor the not-found phrase.
    next.usable = false;
    return next;
}

ShopLookup::Next ShopLookup::fromShopPage(const DocumentSnapshot &page) const
{
    Next next;
    if (m_hunt) {
        // Only the seller's own shop is judged. A page that names another
        // shopkeeper, or several, is another shop's; one that names none
        // says nothing of whose it is, and may be a wall.
        const QStringList keepers = Lookup::ShopkeepersOf(page.bodyText);
        if (keepers != QStringList{m_hunt->seller}) {
            next = nextShop(*m_hunt);
            next.usable = !keepers.isEmpty();
            return next;
        }
    }
    const qsizetype i = Lookup::FirstLink(page.linkHrefs, Lookup::IsMarketplaceRatingLink);
    if (i < 0) {
        next.usable = false;
        return next;
    }
    next.kind = Next::Kind::Go;
    next.step = {Stage::RatingPage, QUrl(page.linkHrefs[i]), Messages::kFetching};
    return next;
}

ShopLookup::Next ShopLookup::fromRatingPage(const DocumentSnapshot &page) const
{
    Next next;
    next.why = notRatingPage(page);
    if (!next.why.isEmpty()) {
        next.usable = false;
        return next;
    }
    // The marketplace writes on the rating page whose it is: a page of
    // another shopkeeper than the item's seller is not judged in the
    // seller's place.
    const QStringList keepers = Lookup::ShopkeepersOf(page.bodyText);
    if (m_hunt && !keepers.isEmpty() && keepers != QStringList{m_hunt->seller}) {
        next.why = QStringLiteral("%1 is the rating page of %2, not of the item's seller %3")
                       .arg(page.address.toDisplayString(), keepers.join(u", "), m_hunt->seller);
        return next;
    }
    next.kind = Next::Kind::Read;
    return next;
}

// An item's page names its seller: the lookup tries the shops the page
// links, in the page's order, until one names the seller as its keeper, and
// otherwise searches for the seller's name. A page that names no seller, or
// several, cannot say whose item it is: the lookup does not guess.
ShopLookup::Next ShopLookup::fromItemPage(const DocumentSnapshot &page) const
{
    Next next;
    if (MarketplaceSite::IsTmallHost(page.address.host())) {
        next.ending = Ending::Tmall;
        return next;
    }
    // The page's own word that the item is gone wins over any link it keeps.
    if (Text::FindText(MarketplaceSite::kOffTheShelf, page.bodyText) != 0) {
        next.ending = Ending::ItemGone;
        return next;
    }
    const QString seller = Lookup::ShopkeeperOf(page.bodyText);
    if (seller.isEmpty()) {
        next.usable = false;
        next.ending = Ending::SellerUnknown;
        return next;
    }
    SellerHunt hunt{seller, {}};
    QStringList hosts;
    for (const QString &href : page.linkHrefs) {
        const QUrl link = Lookup::LinkTarget(page.address, href);
        if (Lookup::IsShopFrontLink(link) && !hosts.contains(link.host())) {
            hosts << link.host();
            hunt.shopsLeft << Lookup::ShopFrontAddress(link);
        }
    }
    return nextShop(hunt);
}

ShopLookup::Next ShopLookup::nextShop(SellerHunt hunt)
{
    Next next;
    if (!hunt.shopsLeft.isEmpty()) {
        next.kind = Next::Kind::Go;
        next.step = {Stage::ShopPage, hunt.shopsLeft.takeFirst(), Messages::kOpeningShop};
    } else if (!hunt.searched) {
        hunt.searched = true;
        next.kind = Next::Kind::Go;
        next.step = {Stage::SearchResults, Lookup::SearchAddress(hunt.seller),
                     Messages::kSearching};
    } else {
        next.ending = Ending::SellerNotFound;
    }
    next.hunt = hunt;
    return next;
}

// A short link has led the browser on, by the marketplace's redirects, to an
// item's page or a shop's: the lookup goes on from there as if the link had
// named that page. Where it stopped on the share host, the page may still
// link to where it was going.
ShopLookup::Next ShopLookup::fromShareLink(const DocumentSnapshot &page) const
{
    Next next;
    const QUrl landed = page.address;
    const auto adopt = [&](Stage stage, const QString &status) {
        next.kind = Next::Kind::Adopt;
        next.step = {stage, landed, status};
        next.usable = decide(stage, page).usable;
        return next;
    };
    if (Lookup::IsItemPage(landed))
        return adopt(Stage::ItemPage, Messages::kOpeningItem);
    if (Lookup::IsShopFront(landed))
        return adopt(Stage::ShopPage, Messages::kOpeningShop);
    if (Lookup::IsRatingPage(landed))
        return adopt(Stage::RatingPage, Messages::kFetching);
    if (MarketplaceSite::IsTmallHost(landed.host())) {
        next.ending = Ending::Tmall;
        return next;
    }
    if (Lookup::IsShareLink(landed)) {
        for (const QString &href : page.linkHrefs) {
            const QUrl onward = Lookup::LinkTarget(landed, href);
            if (Lookup::IsItemPage(onward)) {
                next.kind = Next::Kind::Go;
                next.step = {Stage::ItemPage, onward, Messages::kOpeningItem};
                return next;
            }
            if (Lookup::IsShopFrontLink(onward)) {
                next.kind = Next::Kind::Go;
                next.step = {Stage::ShopPage, Lookup::ShopFrontAddress(onward),
                             Messages::kOpeningShop};
                return next;
            }
        }
    }
    next.usable = false;
    return next;
}

// Facts are read only from the shop's rating page. What stands in its place
// when the marketplace does not let the lookup in (a log-in page, a check
// that the visitor is a person, an empty page, a redirect to another host)
// says nothing about the shop, and judging it would tell the user not to buy
// from a shop that was never seen.
QString ShopLookup::notRatingPage(const DocumentSnapshot &document) const
{
    if (!Lookup::IsOnRatingHost(document.address, QUrl(m_ratePageUrl)))
        return QStringLiteral("the rating step ended on %1 (%2), not on %3")
            .arg(document.address.host(), document.address.toDisplayString(),
                 QUrl(m_ratePageUrl).host());
    if (RatingPage::MarksFound(document.bodyText, document.anchorTexts).isEmpty())
        return QStringLiteral("%1 carries none of a rating page's marks (%2)")
            .arg(document.address.toDisplayString(),
                 RatingPage::AllMarks().join(QStringLiteral(", ")));
    return QString();
}
