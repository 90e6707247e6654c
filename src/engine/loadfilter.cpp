// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "loadfilter.h"

#include "loadrules.h"

// At the default threshold of warnings, the debug lines of this category appear only when logging
// rules turn them on.
Q_LOGGING_CATEGORY(lcLoads, "lumora.engine.loads", QtWarningMsg)

LoadFilter::LoadFilter(QObject *parent, Rule skipped)
    : QWebEngineUrlRequestInterceptor(parent), m_skipped(std::move(skipped))
{
}

// Navigation-preload requests count as the frame they preload. Plug-in requests count as objects,
// and all three kinds of worker count as Worker. Any type not named here becomes Other, which
// Engine::Skipped keeps loading.
Engine::Resource LoadFilter::resourceOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    using Info = QWebEngineUrlRequestInfo;
    using Engine::Resource;
    switch (type) {
    case Info::ResourceTypeMainFrame:
    case Info::ResourceTypeNavigationPreloadMainFrame:
        return Resource::MainFrame;
    case Info::ResourceTypeSubFrame:
    case Info::ResourceTypeNavigationPreloadSubFrame:
        return Resource::SubFrame;
    case Info::ResourceTypeStylesheet:
        return Resource::Stylesheet;
    case Info::ResourceTypeScript:
        return Resource::Script;
    case Info::ResourceTypeImage:
        return Resource::Image;
    case Info::ResourceTypeFontResource:
        return Resource::Font;
    case Info::ResourceTypeMedia:
        return Resource::Media;
    case Info::ResourceTypeObject:
    case Info::ResourceTypePluginResource:
        return Resource::Object;
    case Info::ResourceTypeXhr:
        return Resource::Xhr;
    case Info::ResourceTypeWorker:
    case Info::ResourceTypeSharedWorker:
    case Info::ResourceTypeServiceWorker:
        return Resource::Worker;
    case Info::ResourceTypePrefetch:
        return Resource::Prefetch;
    case Info::ResourceTypeFavicon:
        return Resource::Favicon;
    case Info::ResourceTypePing:
        return Resource::Ping;
    case Info::ResourceTypeCspReport:
        return Resource::Report;
    default:
        return Resource::Other;
    }
}

void LoadFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The rule returns true for what is to be blocked. Every other request goes ahead untouched.
    if (!m_skipped(resourceOf(info.resourceType())))
        return;
    // The resource type and address are logged before blocking, so the log names each request the
    // page went without.
    qCDebug(lcLoads).noquote() << "skipped" << info.resourceType() << info.requestUrl().toString();
    info.block(true);
}
