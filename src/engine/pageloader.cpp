// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "pageloader.h"

#include "loadfilter.h"

#include "protocol/marketplacesite.h"
#include "sealedpage.h"
#include "snapshotscript.h"

#include <QLoggingCategory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

// How often the page is asked whether its load is complete, once the engine
// has lost count of it.
constexpr int kReadinessMs = 50;
// How long a page that has been left to itself may take to answer before it
// counts as stuck. An idle page answers within a millisecond; replacing one
// that was merely busy costs no more than a fresh start.
constexpr int kAnswerLimitMs = 250;

template <typename... Args, typename F> std::function<void(Args...)> PageLoader::unlessMovedOn(F f)
{
    return [self = QPointer<PageLoader>(this), generation = m_generation, f](Args... args) {
        if (self && self->m_generation == generation)
            f(args...);
    };
}

PageLoader::PageLoader(Report report) : m_report(std::move(report))
{
    m_readiness.setSingleShot(true);
    m_readiness.setInterval(kReadinessMs);
    connect(&m_readiness, &QTimer::timeout, this, &PageLoader::watchReadiness);
    m_answerLimit.setSingleShot(true);
    m_answerLimit.setInterval(kAnswerLimitMs);
    connect(&m_answerLimit, &QTimer::timeout, this, [this] {
        newPage();
        load(m_address);
    });
}

PageLoader::~PageLoader()
{
    // The pages, the current one and any on their way out, must go before
    // their profile.
    delete m_view;
    const QObjectList children = this->children();
    for (QObject *child : children)
        delete dynamic_cast<SealedPage *>(child);
    delete m_profile;
}

void PageLoader::ensureView()
{
    if (m_view)
        return;
    m_profile = SealedPage::newProfile();
    // What a lookup never reads is never loaded.
    m_profile->setUrlRequestInterceptor(new LoadFilter(m_profile));
    m_view = SealedPage::newView();
    newPage();
}

void PageLoader::newPage()
{
    m_readiness.stop();
    m_answerLimit.stop();
    if (m_page) {
        m_page->disconnect(this);
        // Not at once: the page may be in the middle of reporting to us.
        m_page->deleteLater();
    }
    m_page = new SealedPage(m_profile, this);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &PageLoader::onLoadingChanged);
    // The engine's process that held the page has ended (it crashed, or ran
    // out of memory): whatever the lookup waited for from it will not come.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                qCDebug(lcLoads) << "the page's process has ended:" << status << code;
                if (m_state == State::Loading || m_state == State::Reading)
                    fail();
            });
    m_view->setPage(m_page);
}

void PageLoader::navigate(quint64 generation, const QUrl &address)
{
    ensureView();
    m_generation = generation;
    m_readiness.stop();
    m_answerLimit.stop();
    if (!MarketplaceSite::IsWebAddress(address)) {
        // Only web pages are loaded; anything else ends as a failed load,
        // reported after the caller has returned, like any page load, unless
        // a navigation or a stop comes first.
        QMetaObject::invokeMethod(this, unlessMovedOn([this] { fail(); }), Qt::QueuedConnection);
        return;
    }
    if (m_state != State::LeftAlone) {
        load(address);
        return;
    }
    // The page has been on its own since it was read, and its scripts may
    // have been computing ever since. It gets the load if it answers at once;
    // otherwise it is replaced first.
    m_state = State::Probing;
    m_address = address;
    m_answerLimit.start();
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                          unlessMovedOn<const QVariant &>([this](const QVariant &) {
                              if (m_state != State::Probing || !m_answerLimit.isActive())
                                  return;
                              m_answerLimit.stop();
                              load(m_address);
                          }));
}

void PageLoader::load(const QUrl &address, bool withScripts)
{
    m_state = State::Loading;
    m_address = address;
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, withScripts);
    m_page->gate().expect(address);
    m_page->load(address);
}

void PageLoader::loaded()
{
    m_state = State::Reading;
    m_page->gate().settle();
    m_readiness.stop();
    if (!readWholeAgain())
        takeSnapshot();
}

bool PageLoader::readWholeAgain(bool cutShort)
{
    if (!(cutShort || m_page->gate().leftWhileLoading()) ||
        !m_page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled))
        return false;
    qCDebug(lcLoads) << "read again without its scripts:"
                     << (cutShort ? "it gave nothing to read" : "it tried to go elsewhere");
    // On a fresh page. The one read so far may still report the end of a
    // load it started before, and until the new load commits its document
    // stands complete at the same address: either would pass for the end of
    // the new load, and the page would be read before it has come.
    newPage();
    load(m_address, false);
    return true;
}

void PageLoader::stop(quint64 generation)
{
    m_generation = generation;
    m_state = State::Idle;
    // Whatever the page still does is nobody's business. It may be stuck in a
    // script that never ends, so it goes with its process, and the next load
    // starts on a fresh page.
    if (m_view)
        newPage();
}

void PageLoader::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    Engine::NavigationGate &gate = m_page->gate();
    qCDebug(lcLoads).noquote().nospace()
        << "load " << info.status() << ' ' << info.url().toString()
        << (gate.pending() && gate.isExpected(info.url()) ? " (the lookup's)" : "")
        << (info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
                    info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
                ? QStringLiteral(" error %1 ").arg(info.errorCode()) + info.errorString()
                : QString());
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        gate.noteLoadStarted(info.url());
        return;
    }
    if (!gate.pending())
        return; // a page left to itself reports nothing
    if (gate.isExpected(info.url())) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            loaded();
            return;
        }
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            fail();
            return;
        }
    }
    // The lookup's load was stopped by the page itself, or another document's
    // load has ended: one the page was leaving when the lookup's load began,
    // or a refused jump to another program's scheme. The engine then reports
    // the end of the lookup's own load no more, so the page is asked instead.
    if (!m_readiness.isActive())
        m_readiness.start();
}

void PageLoader::watchReadiness()
{
    m_page->runJavaScript(QStringLiteral("[document.readyState, document.URL]"),
                          QWebEngineScript::ApplicationWorld,
                          unlessMovedOn<const QVariant &>([this](const QVariant &answer) {
                              if (!m_page->gate().pending())
                                  return;
                              const QVariantList state = answer.toList();
                              if (state.value(0).toString() != u"complete" ||
                                  !m_page->gate().isExpected(QUrl(state.value(1).toString()))) {
                                  m_readiness.start();
                                  return;
                              }
                              loaded();
                          }));
}

void PageLoader::takeSnapshot()
{
    m_page->runJavaScript(
        Engine::SnapshotScript(), QWebEngineScript::ApplicationWorld,
        unlessMovedOn<const QVariant &>([this](const QVariant &result) {
            // Nothing to read at all: most likely the page's own move
            // elsewhere cut it short.
            const DocumentSnapshot page = Engine::ParseSnapshot(result);
            const bool nothing =
                page.hasDocument && page.linkHrefs.isEmpty() && page.bodyText.trimmed().isEmpty();
            // The engine may tell of that move only after the reading has
            // answered: on Qt 6.8, a form sent to mailto: while the page was
            // parsed cut its document short, and the refusal came after the
            // answer in 13 of 240 lookups. One more round trip through the
            // page gives the engine the time to tell.
            m_page->runJavaScript(
                QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                unlessMovedOn<const QVariant &>([this, page, nothing](const QVariant &) {
                    if (m_state == State::Reading && !readWholeAgain(nothing))
                        report(page);
                }));
        }));
}

void PageLoader::fail()
{
    m_page->gate().settle();
    m_readiness.stop();
    DocumentSnapshot snapshot;
    snapshot.failure = DocumentSnapshot::Failure::Load;
    report(snapshot);
}

void PageLoader::report(const DocumentSnapshot &snapshot)
{
    qCDebug(lcLoads).nospace() << "reported: " << snapshot.address.toString()
                               << (snapshot.failure != DocumentSnapshot::Failure::None ? " (failed)"
                                                                                       : "")
                               << ", " << snapshot.bodyText.size() << " characters, "
                               << snapshot.linkHrefs.size() << " links";
    m_state = State::Idle;
    m_page->gate().finish();
    // Nobody asked for another load: the page is on its own until the next.
    auto leaveAlone = unlessMovedOn([this] { m_state = State::LeftAlone; });
    m_report(m_generation, snapshot);
    leaveAlone();
}

void PageLoader::rest()
{
    // What the lookup's pages left behind is collected once the lookup is
    // over, not between its pages, each of which would wait for it.
    if (m_page && m_state == State::LeftAlone)
        m_page->runJavaScript(QStringLiteral("typeof gc === 'function' && gc()"),
                              QWebEngineScript::ApplicationWorld);
}
