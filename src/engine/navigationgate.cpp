// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "navigationgate.h"

#include "protocol/marketplacesite.h"

namespace Engine {

namespace {
QUrl withoutFragment(const QUrl &address)
{
    // An address that differs only after '#' counts as the same, so page#top matches page.
    return address.adjusted(QUrl::RemoveFragment);
}
} // namespace

void NavigationGate::expect(const QUrl &address)
{
    // Expecting a new address drops the redirects recorded for the lookup before.
    m_expected = {withoutFragment(address)};
    m_pending = true;
    m_reading = false;
    m_leftWhileLoading = false;
}

void NavigationGate::settle()
{
    m_pending = false;
    m_reading = true;
}

void NavigationGate::finish()
{
    m_reading = false;
}

bool NavigationGate::isExpected(const QUrl &address) const
{
    return m_expected.contains(withoutFragment(address));
}

bool NavigationGate::allows(const QUrl &url, Cause cause, bool mainFrame)
{
    const bool web = MarketplaceSite::IsWebAddress(url);
    // Subframes may load any web address in any state; the gate's state concerns only the main
    // frame.
    if (!mainFrame)
        return web;
    if (web && m_pending && cause != Cause::Page) {
        // A redirect's target is recorded so that the later end-of-load report for it passes
        // isExpected.
        if (cause == Cause::Redirect)
            m_expected.append(withoutFragment(url));
        return true;
    }
    if (m_pending || m_reading)
        m_leftWhileLoading = true;
    return false;
}

void NavigationGate::noteLoadStarted(const QUrl &address)
{
    if (isExpected(address))
        return;
    // While the page is read any unexpected start counts as leaving. While its load is pending,
    // only a start at a non-web address counts.
    if (m_reading || (m_pending && !MarketplaceSite::IsWebAddress(address)))
        m_leftWhileLoading = true;
}

} // namespace Engine
