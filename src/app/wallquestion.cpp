// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "wallquestion.h"

#include "lookup/messages.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace WallQuestion {

namespace {
Handler &handler()
{
    static Handler h;
    return h;
}
} // namespace

bool Ask(QWidget *owner)
{
    if (handler())
        return handler()(owner);
    QMessageBox box(QMessageBox::Question, Messages::kWallTitle, Messages::kWall,
                    QMessageBox::NoButton, owner);
    box.setInformativeText(Messages::kWallQuestion);
    QPushButton *open = box.addButton(Messages::kOpenWall, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(Messages::kCancel, QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.setEscapeButton(cancel);
    // A screen reader names the icon too.
    if (auto *icon = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label")))
        icon->setAccessibleName(Messages::kWallTitle);
    box.exec();
    return box.clickedButton() == open;
}

void SetHandler(Handler h)
{
    handler() = std::move(h);
}

} // namespace WallQuestion
