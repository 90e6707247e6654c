// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "sealedpage.h"

class QWidget;

// The page of the sign-in window: the person sees it and acts on it, so it
// takes clicks and keys, and may show the marketplace's own messages to
// them. Everything else a page may ask of its host is refused as on the
// lookup's hidden page: no new window (a link meant for one opens nothing),
// no other program, no download, no permission, no file chooser, no full
// screen. It follows the person's clicks over http and https within the
// marketplace, and nowhere else.
class SignInPage : public SealedPage {
public:
    SignInPage(QWebEngineProfile *profile, QWidget *window);

protected:
    // An alert or a confirm of the page is shown in a box of the window,
    // named after the page's site, with the text as plain text. A prompt is
    // refused: it could ask for a password outside the page.
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QWidget *m_window;
};
