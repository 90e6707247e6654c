// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "lookup/browser.h"
#include "lookup/signin.h"

#include <QList>
#include <QUrl>

// A browser whose pages a test writes by hand. It remembers where it was
// sent; the test then raises the page it wants with finish().
class FakeBrowser : public Browser {
    Q_OBJECT
public:
    QList<QUrl> navigations;
    int stops = 0;
    int pageLimit = 0;

    void Stop() override { ++stops; }
    void setPageLimit(int milliseconds) override { pageLimit = milliseconds; }
    void Navigate(const QUrl &address) override { navigations.append(address); }

    // A page without an address of its own came from where the browser was
    // sent last, as a page without redirects does.
    void finish(DocumentSnapshot snapshot)
    {
        if (snapshot.address.isEmpty() && !navigations.isEmpty())
            snapshot.address = navigations.last();
        emit DocumentComplete(snapshot);
    }
};

// A sign-in window whose pages a test raises by hand: show() is a page the
// window has loaded, closeByPerson() the person's close.
class FakeSignIn : public SignIn {
    Q_OBJECT
public:
    QList<QUrl> opened;
    bool isOpen = false;

    void open(const QUrl &page) override
    {
        opened.append(page);
        isOpen = true;
    }
    void close() override { isOpen = false; }
    void show(const DocumentSnapshot &page) { emit pageShown(page); }
    void closeByPerson()
    {
        isOpen = false;
        emit closed();
    }
};

// Small builders for the pages of the tests.
inline DocumentSnapshot page(const QString &body, const QStringList &hrefs = {},
                             const QStringList &anchors = {})
{
    DocumentSnapshot s;
    s.hasDocument = true;
    s.hasBody = true;
    s.bodyText = body;
    s.linkHrefs = hrefs;
    s.anchorTexts = anchors;
    return s;
}

// page, as it came from address.
inline DocumentSnapshot at(DocumentSnapshot page, const QString &address)
{
    page.address = QUrl(address);
    return page;
}

inline DocumentSnapshot failedPage()
{
    DocumentSnapshot s;
    s.failure = DocumentSnapshot::Failure::Load;
    return s;
}

// Catches the addresses handed to the desktop's default browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};
