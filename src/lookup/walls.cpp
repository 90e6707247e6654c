// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "walls.h"

#include "linktests.h"
#include "protocol/marketplacesite.h"
#include "text/textrules.h"

namespace Lookup {

namespace {
// What the marketplace's walls say to the person: drag the slider, type the
// code, sign in first (to see more).
constexpr QStringView kAsks[] = {u"滑块", u"验证码", u"登录后", u"请先登录"};
} // namespace

bool IsWall(const DocumentSnapshot &page)
{
    const QString host = page.address.host();
    if (!MarketplaceSite::IsMarketplaceHost(host))
        return false;
    if (MarketplaceSite::IsLogInHost(host) ||
        page.address.path().contains(MarketplaceSite::kCheckPath) || page.hasPasswordField)
        return true;
    for (const QString &frame : page.frameAddresses) {
        if (MarketplaceSite::IsLogInHost(QUrl(frame).host()))
            return true;
    }
    for (QStringView asks : kAsks) {
        if (Text::FindText(asks, page.bodyText) != 0)
            return true;
    }
    return false;
}

} // namespace Lookup
