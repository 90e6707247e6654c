// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// A test driver for the real, unmodified program, loaded into it with
// LD_PRELOAD. It lets an end-to-end test watch the window, and type and
// click in it the way a user would, on every platform alike.
//
// Reports, one line each on standard error:
//   lumora-driver: ready WINID            the window is shown and painted
//   lumora-driver: state {JSON}           whenever what the user sees changes:
//                                         {"status", "search" (鉴定 enabled),
//                                          "box" (text of the open message box
//                                          or null),
//                                          "name" (the name box enabled), "typed"
//                                          (its text), "details" (看详细结果...
//                                          enabled), "facts" (the four fields'
//                                          texts and the five indicators, by
//                                          control name), "advice" (its text)}
//   lumora-driver: window {JSON}          a top-level window of the process is
//                                         shown: {"class" (of the window or of
//                                         its widget), "title", "text" (of a
//                                         message box)}
//   lumora-driver: clipboard MODE TEXT    the clipboard or selection changed
//   lumora-driver: pong TEXT              the answer to "ping TEXT"
//   lumora-driver: run COMMAND            a command from standard input is being run
//   lumora-driver: error WHAT             a command could not be carried out
//   lumora-driver: page {JSON}            the answer to "lastpage": the last page the
//                                         program's browser reported, as it reached
//                                         the window: {"seen" (false before the
//                                         first), "address", "body" (its text),
//                                         "anchors" (the texts of its links)}
// Commands, one a line on standard input, each run from the event loop:
//   click NAME    left click in the middle of the control of that object name
//   type TEXT     key presses for each character of TEXT into the focused control
//   key NAME      Return, BackSpace, Escape, space, Tab, Backtab, ctrl+a or ctrl+v on the
//                 focused control (that of the open message box, if one is open)
//   clipboard JSON  the clipboard set to the JSON string, as if copied elsewhere
//   settext NAME JSON   the text of the line edit of that object name set to the JSON
//                 string, whole, as an input method or a paste may set it: with line
//                 breaks, tabs and control characters that no key types
//   pagelimit MS  the lookup's page limit (Form1's pageTimeout) set to MS
//   idlelimit MS  how long the engine's helper stays without work (the idleLimit
//                 of the application's child WebTB) set to MS
//   ping TEXT     answered with "pong TEXT" from the event loop
//   lastpage      answered with "page {JSON}"
#include "lookup/browser.h"
#include "windowfacts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The browser engine's helper processes must not load the driver: they are
// started from this process's environment.
__attribute__((constructor)) void forgetPreload()
{
    unsetenv("LD_PRELOAD");
}

void report(const QByteArray &line)
{
    const QByteArray out = "lumora-driver: " + line + '\n';
    // A page's report runs to megabytes: all of it, or the line is lost.
    for (qsizetype done = 0; done < out.size();) {
        const ssize_t written = ::write(STDERR_FILENO, out.constData() + done, out.size() - done);
        if (written < 0 && errno != EINTR)
            return;
        done += qMax<ssize_t>(written, 0);
    }
}

// The program's browser: the application's child WebTB; null when none.
QObject *programBrowser()
{
    return qApp->findChild<QObject *>(QStringLiteral("WebTB"), Qt::FindDirectChildrenOnly);
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Keeps the last page the program's browser (the application's child WebTB)
// reported, as the window got it.
class PageWatch : public QObject {
    Q_OBJECT
public:
    explicit PageWatch(QObject *parent) : QObject(parent)
    {
        QObject *browser = programBrowser();
        if (!browser || !connect(browser, SIGNAL(DocumentComplete(DocumentSnapshot)), this,
                                 SLOT(seen(DocumentSnapshot))))
            report("error no browser's pages to watch");
    }
    QByteArray last() const
    {
        QJsonObject o;
        o[QStringLiteral("seen")] = m_seen;
        o[QStringLiteral("address")] = m_page.address.toString();
        o[QStringLiteral("body")] = m_page.bodyText;
        o[QStringLiteral("anchors")] = QJsonArray::fromStringList(m_page.anchorTexts);
        return json(o);
    }

public slots:
    void seen(const DocumentSnapshot &page)
    {
        m_page = page;
        m_seen = true;
    }

private:
    DocumentSnapshot m_page;
    bool m_seen = false;
};

class Driver : public QObject {
public:
    explicit Driver(QObject *parent) : QObject(parent)
    {
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, &Driver::look);
        m_poll.start();
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_input, &QSocketNotifier::activated, this, &Driver::readCommands);
        // Every window the process shows, however briefly.
        qApp->installEventFilter(this);
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
                [](QClipboard::Mode mode) {
                    const QByteArray name = mode == QClipboard::Clipboard   ? "clipboard"
                                            : mode == QClipboard::Selection ? "selection"
                                                                            : "findbuffer";
                    report("clipboard " + name + ' ' +
                           QGuiApplication::clipboard()->text(mode).toUtf8().left(200));
                });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // 鉴定 is disabled for the whole of a lookup: seen at once, however
        // short the lookup, and not only at the next look.
        if (event->type() == QEvent::EnabledChange && m_ready &&
            watched == control<QPushButton>("cmdTBCX"))
            look();
        if (event->type() == QEvent::Show && watched->isWindowType()) {
            auto *shown = static_cast<QWindow *>(watched);
            if (!shown->parent())
                reportWindow(shown);
        }
        return false;
    }

private:
    static void reportWindow(QWindow *shown)
    {
        QJsonObject o;
        o[QStringLiteral("class")] = QLatin1String(shown->metaObject()->className());
        o[QStringLiteral("title")] = shown->title();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() != shown)
                continue;
            o[QStringLiteral("class")] = QLatin1String(w->metaObject()->className());
            o[QStringLiteral("title")] = w->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(w))
                o[QStringLiteral("text")] = box->text();
        }
        report("window " + json(o));
    }

    QWidget *window() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"Form1" || w->windowTitle() == u"Lumora1.2")
                return w;
        }
        return nullptr;
    }

    template <typename T> T *control(const char *name) const
    {
        QWidget *w = window();
        return w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    // Watches the window; reports when it is ready and whenever its state changes.
    void look()
    {
        QWidget *form = window();
        if (!form)
            return;
        if (!m_ready) {
            if (!form->isVisible() || !form->windowHandle() || !form->windowHandle()->isExposed())
                return;
            // One more round of the event loop, so that it has been painted.
            if (++m_exposedTicks < 4)
                return;
            m_ready = true;
            m_pages = new PageWatch(this);
            report("ready " + QByteArray::number(quintptr(form->winId())));
        }
        QJsonObject state;
        const auto *status = control<QLabel>("lblTBZZ");
        const auto *search = control<QPushButton>("cmdTBCX");
        state[QStringLiteral("status")] = status ? status->text() : QString();
        state[QStringLiteral("search")] = search && search->isEnabled();
        const auto *name = control<QLineEdit>("txtTB");
        const auto *details = control<QPushButton>("cmdTBURL");
        state[QStringLiteral("name")] = name && name->isEnabled();
        state[QStringLiteral("typed")] = name ? name->text() : QString();
        state[QStringLiteral("details")] = details && details->isEnabled();
        QJsonObject facts;
        for (const WindowFacts::Field &t : WindowFacts::kFields) {
            const auto *edit = control<QLineEdit>(t.control);
            facts[QLatin1String(t.control)] = edit ? edit->text() : QString();
        }
        for (const WindowFacts::Box &f : WindowFacts::kBoxes) {
            const auto *check = control<QCheckBox>(f.control);
            facts[QLatin1String(f.control)] = check && check->isChecked();
        }
        state[QStringLiteral("facts")] = facts;
        const auto *advice = control<QPlainTextEdit>("Text10");
        state[QStringLiteral("advice")] = advice ? advice->toPlainText() : QString();
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            state[QStringLiteral("box")] = box->text();
        } else {
            state[QStringLiteral("box")] = QJsonValue::Null;
        }
        const QByteArray line = QJsonDocument(state).toJson(QJsonDocument::Compact);
        if (line != m_lastState) {
            m_lastState = line;
            report("state " + line);
        }
    }

    void readCommands()
    {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            m_input->setEnabled(false); // the test closed its end
            return;
        }
        m_pending.append(chunk, int(got));
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString command = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            // Each command runs from an event of its own: a click that opens a
            // message box returns only when the box is closed, and the command
            // that closes it must be able to run meanwhile.
            QMetaObject::invokeMethod(
                this, [this, command] { run(command); }, Qt::QueuedConnection);
        }
    }

    // The control that takes the keys: the window's focus, or that of the open box.
    QWidget *keyTarget() const
    {
        QWidget *top = QApplication::activeModalWidget();
        if (!top)
            top = window();
        if (!top)
            return nullptr;
        return top->focusWidget() ? top->focusWidget() : top;
    }

    // The one JSON string that text holds, as a command gives it; false when
    // it holds anything else.
    static bool jsonString(const QString &text, QString *out)
    {
        const QJsonArray array = QJsonDocument::fromJson("[" + text.toUtf8() + "]").array();
        if (array.size() != 1 || !array[0].isString())
            return false;
        *out = array[0].toString();
        return true;
    }

    // An int property of target set from the command; reported with what it
    // was, or as missing.
    void setLimit(QObject *target, const char *property, const QString &command,
                  const QString &value, const QByteArray &missing)
    {
        const QVariant before = target ? target->property(property) : QVariant();
        if (!before.isValid() || !target->setProperty(property, value.toInt())) {
            report("error " + missing);
            return;
        }
        report("run " + command.toUtf8() + " (was " + before.toByteArray() + ")");
    }

    void run(const QString &command)
    {
        const QString verb = command.section(u' ', 0, 0);
        const QString rest = command.section(u' ', 1);
        if (verb == u"ping") {
            report("pong " + rest.toUtf8());
            return;
        }
        if (verb == u"lastpage") {
            report("page " + (m_pages ? m_pages->last() : QByteArray("{}")));
            return;
        }
        if (verb == u"clipboard") {
            // What a person copied elsewhere, to be pasted.
            QString text;
            if (!jsonString(rest, &text)) {
                report("error cannot run " + command.toUtf8());
                return;
            }
            QGuiApplication::clipboard()->setText(text);
            report("run clipboard");
            return;
        }
        if (verb == u"idlelimit") {
            setLimit(programBrowser(), "idleLimit", command, rest,
                     "the program has no engine's helper to set an idle limit of");
            return;
        }
        QWidget *form = window();
        if (!form) {
            report("error no window for " + command.toUtf8());
            return;
        }
        if (verb == u"pagelimit") {
            setLimit(form, "pageTimeout", command, rest, "the window has no page limit to set");
            return;
        }
        if (verb == u"settext") {
            auto *edit = form->findChild<QLineEdit *>(rest.section(u' ', 0, 0));
            QString text;
            if (!edit || !jsonString(rest.section(u' ', 1), &text)) {
                report("error cannot run " + command.toUtf8());
                return;
            }
            report("run settext " + edit->objectName().toUtf8());
            edit->setText(text);
            return;
        }
        if (verb == u"click") {
            auto *target = form->findChild<QWidget *>(rest);
            if (!target || !target->isVisible()) {
                report("error no control " + rest.toUtf8() + " to click");
            } else {
                report("run " + command.toUtf8());
                QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            }
            return;
        }
        QPointer<QWidget> target = keyTarget();
        if (!target) {
            report("error nothing takes the keys for " + command.toUtf8());
            return;
        }
        report("run " + command.toUtf8() + " (on " + target->objectName().toUtf8() + ")");
        if (verb == u"type") {
            QTest::keyClicks(target, rest);
        } else if (verb == u"key") {
            static const QHash<QString, QKeyCombination> keys = {
                {QStringLiteral("Return"), Qt::Key_Return},
                {QStringLiteral("BackSpace"), Qt::Key_Backspace},
                {QStringLiteral("Escape"), Qt::Key_Escape},
                {QStringLiteral("space"), Qt::Key_Space},
                {QStringLiteral("Tab"), Qt::Key_Tab},
                {QStringLiteral("Backtab"), Qt::ShiftModifier | Qt::Key_Backtab},
                {QStringLiteral("ctrl+a"), Qt::ControlModifier | Qt::Key_A},
                {QStringLiteral("ctrl+v"), Qt::ControlModifier | Qt::Key_V}};
            const auto key = keys.constFind(rest);
            if (key == keys.cend())
                report("error unknown key " + rest.toUtf8());
            else
                QTest::keyClick(target, key->key(), key->keyboardModifiers());
        } else {
            report("error unknown command " + command.toUtf8());
        }
    }

    QTimer m_poll;
    PageWatch *m_pages = nullptr;
    QSocketNotifier *m_input = nullptr;
    QByteArray m_pending;
    QByteArray m_lastState;
    bool m_ready = false;
    int m_exposedTicks = 0;
};

void startDriver()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    new Driver(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)

#include "lumora-driver.moc"
