// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "marketplace/marketplace.h"

#include <QStringList>

// The sample marketplace with the tests' scenarios on it: the hostile pages
// of hostile.h ("hostile-<stage>-<case>"), the sealed pages of sealed.h
// ("sealed-<case>", with their secure rating host and the host that asks for
// a client certificate), the generated pages of pagefuzz.h
// ("fuzz-<seed>-<index>"), and what the tests read back: the marks pages set
// (control.lumora.test/mark?TEXT) and the https tunnels the browser opened.
class ScenarioMarketplace : public Marketplace {
    Q_OBJECT
public:
    explicit ScenarioMarketplace(QObject *parent = nullptr);

    // Every "host:443" the browser has opened an https tunnel to, oldest first.
    QStringList tunnels() const { return m_tunnels; }
    // Every query of /mark?TEXT, oldest first: what pages say they have done.
    QStringList marks() const { return m_marks; }

private:
    QStringList m_tunnels;
    QStringList m_marks;
    quint16 m_refusedPort = 1;
};

// Sets *asked once market is asked for the sample shop nick's front page,
// which it then serves as ever: how a test sees that a lookup has reached it
// (slow_mirror's front page never comes whole).
void noteFrontPageAsked(Marketplace *market, const QString &nick, bool *asked);
