// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Linked into Lumora's own main(): once the window is up, reports READY,
// then takes its commands from standard input: "lookups N" looks up one shop
// N times by Enter in the name box, then reports DONE N. The program ends
// when its input closes.
#include "app/errorbox.h"
#include "app/wallquestion.h"
#include "memchild.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class Driver : public QObject {
public:
    Driver()
    {
        // A box would block the run; its text is reported instead.
        ErrorBox::SetHandler([](QWidget *, const QString &text) {
            MemChild::report(QStringLiteral("ERROR ") + text);
        });
        // A wall is passed in the marketplace's page, which the launcher's
        // log-in page signs in by itself.
        WallQuestion::SetHandler([](QWidget *) { return true; });
        connect(&m_poll, &QTimer::timeout, this, &Driver::poll);
        m_poll.start(20);
    }

private:
    // Every 20 ms: the window, once it is up; then, once the search button
    // is back, the last lookup is over and the next one starts with Enter in
    // the name box.
    void poll()
    {
        if (!m_name) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                m_name = w->findChild<QLineEdit *>(QStringLiteral("txtTB"));
                m_search = w->findChild<QPushButton *>(QStringLiteral("cmdTBCX"));
                if (m_name && m_search)
                    break;
            }
            if (!m_name || !m_search || !m_name->isVisible()) {
                m_name = nullptr;
                return;
            }
            MemChild::report(QStringLiteral("READY"));
            MemChild::takeCommands([this](const QString &command) {
                if (command.startsWith(QLatin1String("lookups ")))
                    m_wanted += command.mid(8).toInt();
            });
        }
        if (!m_search->isEnabled())
            return;
        if (m_started > m_done) {
            m_done = m_started;
            if (m_done == m_wanted)
                MemChild::report(QStringLiteral("DONE %1").arg(m_done));
        }
        if (m_started == m_wanted)
            return;
        ++m_started;
        m_name->setText(MemChild::nick());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(m_name, &press);
    }

    QTimer m_poll;
    QLineEdit *m_name = nullptr;
    QPushButton *m_search = nullptr;
    int m_wanted = 0;
    int m_started = 0;
    int m_done = 0;
};

void installDriver()
{
    (new Driver)->setParent(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installDriver)
