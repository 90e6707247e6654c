// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "loadrules.h"

#include <QLoggingCategory>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

// Every load's start and end as the engine reports it, what became of it and
// what the page went without (QT_LOGGING_RULES="lumora.engine.loads.debug=true"):
// what a lookup that ended unread on a page that loads well needs.
Q_DECLARE_LOGGING_CATEGORY(lcLoads)

// A page's requests, as a rule says (Engine::Skipped for the lookup's hidden
// page): what the page never needs is not loaded at all. Each request gone
// without is named in the log of the engine's loads (lumora.engine.loads, at
// debug level).
class LoadFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using Rule = std::function<bool(Engine::Resource)>;
    explicit LoadFilter(QObject *parent = nullptr, Rule skipped = Engine::Skipped);

    // What a request of the engine's kind is for.
    static Engine::Resource resourceOf(QWebEngineUrlRequestInfo::ResourceType type);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    Rule m_skipped;
};
