// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "helperprocess.h"
#include "helpersession.h"
#include "signin.h"

#include <QTimer>

class MarketplaceSession;

// The sign-in window in a helper program of its own (lumora-engine --window),
// a visible page of the same engine as the lookup's, on the program's
// desktop. What the marketplace sets there joins the session of the run,
// and the window starts with that session.
class HelperSignIn : public SignIn {
    Q_OBJECT
public:
    // How long the helper may take to show its window.
    static constexpr int kStartLimitMs = 30000;

    HelperSignIn(const QStringList &folders, MarketplaceSession *session,
                 QObject *parent = nullptr);

    // The desktop's platform, as Qt names it, that the window goes on.
    void setPlatform(const QString &platform) { m_helper.setPlatform(platform); }
    void setStartLimit(int milliseconds) { m_startLimit.setInterval(milliseconds); }

    void open(const QUrl &page) override;
    void close() override;

private:
    // Where the window stands: none is open or asked for (and no helper
    // runs); its helper is starting, the page to be shown once it is ready;
    // the page is shown.
    enum class State { Closed, Starting, Open };

    void received(const EngineProtocol::Message &message);
    void showPage();
    // The window is gone, or never came.
    void lost();

    HelperProcess m_helper;
    HelperSession m_session; // before the helper's messages reach this window
    State m_state = State::Closed;
    QUrl m_page;
    quint64 m_id = 0;
    QTimer m_startLimit;
};
