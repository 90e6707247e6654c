// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/shopfacts.h"
#include "marketplace/sampleshop.h"

// The facts a sample shop's rating page should yield, when a row allows
// the shop's own.
inline ShopFacts factsOf(const SampleExpectation &e)
{
    return {e.sellerCredit,   e.recentGoodRatings,  e.recentBadRatings,
            e.registeredOn,   e.consumerProtection, e.violations,
            e.refundDisputes, e.complaintDisputes,  e.penalties};
}
