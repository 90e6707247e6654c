// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// A wall of the marketplace in a lookup's way: the person is asked whether
// to pass it, and passes it in the sign-in window, after which the step
// where the lookup stopped is taken again.
#include "linktests.h"
#include "lookupwindow.h"
#include "messages.h"
#include "shoplookup.h"
#include "signin.h"
#include "walls.h"

// The person is asked; "no" ends the lookup with nothing more to say, as the
// question was the lookup's last word. "Yes" shows the wall's own page in the
// sign-in window, and the lookup waits for the person.
void ShopLookup::meetWall(const DocumentSnapshot &wall)
{
    if (!m_signIn || !m_window->askToPassWall()) {
        endLookup(Ending::Wall);
        return;
    }
    m_waiting = Waiting::Person;
    m_window->setStatus(Messages::kPassingWall);
    m_signIn->open(wall.address);
}

// The window's page has gone on. Once the marketplace has sent it away from
// the wall, to a page the step can use or to any of its pages that is no
// wall, the window has done its work: it closes, and the step is taken
// again, with the session the person has now. The step goes on where it
// stopped rather than from the search, which would cost up to two more
// pages and two more chances to meet a wall.
void ShopLookup::signInPageShown(const DocumentSnapshot &page)
{
    if (m_waiting != Waiting::Person || !MarketplaceSite::IsMarketplaceHost(page.address.host()))
        return;
    if (!decide(m_step.stage, page).usable && Lookup::IsWall(page))
        return; // still the wall, or another one
    m_signIn->close();
    go(m_step);
}

void ShopLookup::signInClosed()
{
    if (m_waiting != Waiting::Person)
        return;
    endLookup(Ending::Wall);
}
