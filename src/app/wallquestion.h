// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

// The question that a wall of the marketplace raises: whether the person
// wants to sign in, or pass the check, in the marketplace's own page. A
// modal box in Chinese, like the error boxes, whose "打开淘宝页面" is the
// default; "取消", Esc and the close box say no.
namespace WallQuestion {

bool Ask(QWidget *owner);

// Replaces the box, for tests that must not block; an empty handler puts the
// real box back.
using Handler = std::function<bool(QWidget *owner)>;
void SetHandler(Handler handler);

} // namespace WallQuestion
