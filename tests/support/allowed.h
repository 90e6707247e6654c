// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// How a test allows a lookup to end, in the window's own terms: the lookup
// ends in one of four ways (the shop is not found, its rating page is read,
// it could not be read, or the marketplace put up a wall that the person
// did not pass), and a read page shows either the shop's own facts or
// whatever the page yields. Every row of every end-to-end table,
// and every scenario, says what it allows with this one type.
#pragma once

#include "marketplace/sampleshop.h"

#include <QString>
#include <QStringList>

class Allowed {
public:
    Allowed() = default; // nothing at all
    // The shop's own facts, read from its rating page.
    static Allowed shopsFacts() { return Allowed(kRead, true); }
    // Whatever facts the page yields: read, and judged on what was read.
    static Allowed pagesFacts() { return Allowed(kRead, false); }
    // "无法读取该店铺的信息，请稍后再试！": no facts.
    static Allowed unread() { return Allowed(kUnread, false); }
    // "您所查询的店铺不存在…": no facts.
    static Allowed notFound() { return Allowed(kNotFound, false); }
    // The window asked whether to pass a wall of the marketplace, and the
    // person said no: no facts, and no box after the question.
    static Allowed wall() { return Allowed(kWall, false); }
    // Whatever the page makes of the lookup, as long as it ends in order.
    static Allowed anyEnd() { return pagesFacts() | unread() | notFound(); }

    // How a lookup of a sample shop ends, its wall (if any) not passed: its
    // facts, not found, unread, or at its wall.
    static Allowed of(const SampleShop &shop)
    {
        if (shop.kind == SampleShop::Kind::NotFound)
            return notFound();
        if (shop.hasWall())
            return wall();
        return shop.kind == SampleShop::Kind::Normal ? shopsFacts() : unread();
    }

    // Either of the two: a read page may show what either allows.
    Allowed operator|(Allowed o) const
    {
        const bool own = (!mayBeRead() || m_ownFacts) && (!o.mayBeRead() || o.m_ownFacts);
        return Allowed(m_endings | o.m_endings, (mayBeRead() || o.mayBeRead()) && own);
    }

    bool mayBeRead() const { return m_endings & kRead; }
    bool mayBeUnread() const { return m_endings & kUnread; }
    bool mayBeNotFound() const { return m_endings & kNotFound; }
    bool mayBeWall() const { return m_endings & kWall; }
    // A read page must show the shop's own facts; otherwise whatever it yields.
    bool ownFacts() const { return m_ownFacts; }
    // Only the shop's own facts will do.
    bool onlyShopsFacts() const { return m_endings == kRead && m_ownFacts; }

    // "facts", "unread or facts", ... for a test's row name and its messages.
    QString describe() const
    {
        QStringList ways;
        if (mayBeRead())
            ways << (m_ownFacts ? QStringLiteral("the shop's facts") : QStringLiteral("read"));
        if (mayBeUnread())
            ways << QStringLiteral("unread");
        if (mayBeNotFound())
            ways << QStringLiteral("not found");
        if (mayBeWall())
            ways << QStringLiteral("a wall not passed");
        return ways.join(QStringLiteral(" or "));
    }

    bool operator==(const Allowed &o) const
    {
        return m_endings == o.m_endings && m_ownFacts == o.m_ownFacts;
    }
    bool operator!=(const Allowed &o) const { return !(*this == o); }

private:
    enum : int { kNotFound = 1, kRead = 2, kUnread = 4, kWall = 8 };
    Allowed(int endings, bool ownFacts) : m_endings(endings), m_ownFacts(ownFacts) {}

    int m_endings = 0;
    bool m_ownFacts = false;
};
