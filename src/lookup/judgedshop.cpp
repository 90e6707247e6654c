// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "judgedshop.h"

QStringList JudgedShop::describe() const
{
    QStringList lines;
    // Lines come in the order shopkeeper, front page, rating page; an empty field adds none, so an
    // empty shop gives an empty list.
    if (!shopkeeper.isEmpty())
        lines << QStringLiteral("鉴定的店铺：掌柜 %1").arg(shopkeeper);
    if (!shopPage.isEmpty())
        lines << QStringLiteral("店铺首页：%1").arg(shopPage);
    if (!ratingPage.isEmpty())
        lines << QStringLiteral("信用评价页：%1").arg(ratingPage);
    return lines;
}
