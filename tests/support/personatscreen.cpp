// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "personatscreen.h"

#include "expected.h"
#include "processes.h"

#include <QRegularExpression>
#include <QTest>

namespace ProgramTest {

QString PersonAtScreen::xdotool(const QStringList &args) const
{
    QString output;
    runTool(QStringLiteral("xdotool"), args, m_display, &output);
    return output.trimmed();
}

QString PersonAtScreen::signInWindow(int ms) const
{
    QString found;
    [[maybe_unused]] const bool shown = QTest::qWaitFor(
        [&] {
            found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"),
                             QStringLiteral(". - ") + Expected::text("signInWindow", "title")})
                        .section(u'\n', 0, 0);
            return !found.isEmpty();
        },
        ms);
    return found;
}

// The window takes the keyboard by itself, and its page puts the caret in
// the account field.
void PersonAtScreen::signIn(const QString &window) const
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             Expected::text("signIn", "account")});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             Expected::text("signIn", "password")});
    dragSlider(window);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// The sample marketplace's slider stands at the bottom left of the page,
// 20 pixels from either edge, 300 wide and 34 high, its knob 40 wide at its
// left end; the page fills the window's bottom.
void PersonAtScreen::dragSlider(const QString &window) const
{
    static const QRegularExpression height(QStringLiteral("HEIGHT=(\\d+)"));
    const QString shape =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    const QString y = QString::number(height.match(shape).captured(1).toInt() - 20 - 17);
    const auto to = [&](int x) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                           QString::number(x), y};
    };
    xdotool(to(40) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + to(200) +
            to(360) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
}

void PersonAtScreen::click(const QString &window) const
{
    static const QRegularExpression size(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)"));
    const auto shape = size.match(
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
             QString::number(shape.captured(1).toInt() / 2),
             QString::number(shape.captured(2).toInt() / 2), QStringLiteral("click"),
             QStringLiteral("1")});
}

QStringList PersonAtScreen::windows() const
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QStringLiteral(".")})
        .split(u'\n', Qt::SkipEmptyParts);
}

// As a browser closes a tab.
void PersonAtScreen::closeSignIn(const QString &window) const
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
}

} // namespace ProgramTest
