// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "protocol/documentsnapshot.h"

#include <QWidget>
#include <memory>

class QWebEngineProfile;
class SignInPage;

namespace Ui {
class SignInWindow;
}

// The window in which the person passes a wall of the marketplace: the
// marketplace's own page (its log-in page, or its check that the visitor is
// a person), with the page's address and whether the connection is secure
// above it, read-only, so that the person sees where they type a password.
// It is a tab with no way out of the tab (see SignInPage). Lumora's code
// reads the pages' text and links as the lookup does, never what the person
// types: that stays in the page.
class SignInWindow : public QWidget {
    Q_OBJECT
public:
    explicit SignInWindow(QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~SignInWindow() override;

    // Shows the window, with page in it, and gives it the keyboard.
    void show(const QUrl &page);

signals:
    // The page has loaded a page; its snapshot.
    void pageShown(const DocumentSnapshot &page);
    // The person has closed the window.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showAddress(const QUrl &address);
    void loaded(bool ok);
    void contextMenu(const QPoint &at);

    std::unique_ptr<Ui::SignInWindow> ui;
    QString m_ownTitle;
    SignInPage *m_page;
};
