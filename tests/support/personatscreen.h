// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "session.h"

#include <QString>
#include <QStringList>

namespace ProgramTest {

// A person at an X screen with the program's sign-in window, acting on it
// with the X server's own input: finds it, signs in with the sample
// account, drags the slider to the end, closes it.
class PersonAtScreen {
public:
    explicit PersonAtScreen(const QString &display) : m_display(display) {}
    // The sign-in window, once it is shown and its page has loaded (its
    // title then comes first); empty when it is not within ms.
    QString signInWindow(int ms = kStepMs) const;
    void signIn(const QString &window) const;
    void dragSlider(const QString &window) const;
    void closeSignIn(const QString &window) const;
    // A click in the middle of window.
    void click(const QString &window) const;
    // The visible windows of the screen that have a name, by their ids.
    QStringList windows() const;

private:
    QString xdotool(const QStringList &args) const;
    QString m_display;
};

} // namespace ProgramTest
