// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "engine/loadfilter.h"

#include <QTest>

using Type = QWebEngineUrlRequestInfo::ResourceType;

class TstLoadRules : public QObject {
    Q_OBJECT
private slots:
    void hiddenPageLoads_data();
    void hiddenPageLoads();
};

void TstLoadRules::hiddenPageLoads_data()
{
    QTest::addColumn<int>("type"); // as the engine names the request
    QTest::addColumn<bool>("loaded");
    using Info = QWebEngineUrlRequestInfo;
    const auto row = [](const char *name, Type type, bool loaded) {
        QTest::newRow(name) << int(type) << loaded;
    };
    // What the lookup reads, and what decides what it reads.
    row("the page", Info::ResourceTypeMainFrame, true);
    row("the page, preloaded", Info::ResourceTypeNavigationPreloadMainFrame, true);
    row("a frame, where a wall may stand", Info::ResourceTypeSubFrame, true);
    row("a frame, preloaded", Info::ResourceTypeNavigationPreloadSubFrame, true);
    row("a style sheet, which hides or shows text", Info::ResourceTypeStylesheet, true);
    row("a script, which may write the text or a wall", Info::ResourceTypeScript, true);
    row("what a script fetches", Info::ResourceTypeXhr, true);
    row("a worker", Info::ResourceTypeWorker, true);
    row("a shared worker", Info::ResourceTypeSharedWorker, true);
    row("a service worker", Info::ResourceTypeServiceWorker, true);
    row("a kind the engine does not name", Info::ResourceTypeSubResource, true);
    row("a kind unknown", Info::ResourceTypeUnknown, true);
    // What no text, link or form of the page depends on.
    row("a picture", Info::ResourceTypeImage, false);
    row("a font", Info::ResourceTypeFontResource, false);
    row("a video or sound", Info::ResourceTypeMedia, false);
    row("a plug-in", Info::ResourceTypeObject, false);
    row("a plug-in's own request", Info::ResourceTypePluginResource, false);
    row("a prefetch for later", Info::ResourceTypePrefetch, false);
    row("a favicon", Info::ResourceTypeFavicon, false);
    row("a ping or a beacon, which tells of the visit", Info::ResourceTypePing, false);
    row("a report of the page's policy", Info::ResourceTypeCspReport, false);
}

// The hidden page loads what a lookup reads, and goes without the rest.
void TstLoadRules::hiddenPageLoads()
{
    QFETCH(int, type);
    QFETCH(bool, loaded);
    QCOMPARE(!Engine::Skipped(LoadFilter::resourceOf(Type(type))), loaded);
}

QTEST_APPLESS_MAIN(TstLoadRules)
#include "tst_loadrules.moc"
