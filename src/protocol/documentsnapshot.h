// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// One look at the browser's top-level document, taken when it has finished
// loading. Inner texts separate blocks with CR LF.
struct DocumentSnapshot {
    // Not the page's own: how the browser fared with it. It read it; it
    // could not load the page at all; its engine is missing or could not
    // be loaded; its engine could not run in its sandbox here.
    enum class Failure { None, Load, EngineMissing, EngineSandbox };
    Failure failure = Failure::None;
    bool hasDocument = false; // false: the page went away before it could be read
    bool hasBody = false;
    QUrl address;            // where the document came from, redirects followed
    QString bodyText;        // the body's inner text
    QStringList linkHrefs;   // document.links[i].href, in document order
    QStringList anchorTexts; // the inner text of every A element, in document order
    // What the page asks of the person, to tell a wall from a page that is
    // simply not there: a password field, and the frames it shows (a
    // log-in box of the marketplace's is a frame of the log-in host).
    bool hasPasswordField = false;
    QStringList frameAddresses; // every IFRAME's src, in document order
};
