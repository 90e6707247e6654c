// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "browser.h"

#include <QObject>
#include <QUrl>

// A window in which the person passes a wall of the marketplace: it shows
// the wall's own page, the person signs in or passes the check there, and
// whatever the marketplace sets for it joins the session of the run. It
// reports each page it has finished loading, until it is closed.
class SignIn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SignIn() override = default;

    // Shows page in the window, which opens for it and takes the keyboard.
    virtual void open(const QUrl &page) = 0;
    // Closes the window; nothing more is reported of it.
    virtual void close() = 0;

signals:
    // The window's page has finished loading a page, on its own or as the
    // person went on.
    void pageShown(const DocumentSnapshot &page);
    // The person has closed the window, or it could not be shown at all.
    void closed();
};
