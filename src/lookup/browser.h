// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// One look at the browser's top-level document, taken when it has finished
// loading. Inner texts separate blocks with CR LF.
struct DocumentSnapshot {
    bool hasDocument = false; // false: the page went away before it could be read
    bool hasBody = false;
    // Not the page's own: how the browser fared with it.
    bool loadFailed = false;    // the browser could not load the page at all
    bool engineMissing = false; // the browser engine could not be loaded
    QUrl address;               // where the document came from, redirects followed
    QString bodyText;           // the body's inner text
    QStringList linkHrefs;      // document.links[i].href, in document order
    QStringList anchorTexts;    // the inner text of every A element, in document order
    // What the page asks of the person, to tell a wall from a page that is
    // simply not there: a password field, and the frames it shows (a
    // log-in box of the marketplace's is a frame of the log-in host).
    bool hasPasswordField = false;
    QStringList frameAddresses; // every IFRAME's src, in document order
};

// The lookup's browser (WebTB): it is told where to go and reports each
// finished top-level page with a snapshot of its document, after the call
// that asked for it has returned.
class Browser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Browser() override = default;

    // Loads address. Addresses other than http and https pages are not
    // loaded; they finish as failed loads.
    virtual void Navigate(const QUrl &address) = 0;
    // Abandons whatever is loading; no completion is reported for it.
    virtual void Stop() = 0;
    // A lookup may come soon: the browser gets ready for it.
    virtual void warmUp() {}
    // How long the lookup waits for a page, unless it is told otherwise.
    static constexpr int kPageLimitMs = 30000;
    // How long the lookup waits for a page.
    virtual void setPageLimit(int milliseconds) { Q_UNUSED(milliseconds) }

signals:
    void DocumentComplete(const DocumentSnapshot &snapshot);
};
