// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The real program, run the way the sealed-browser tests need it: on a
// private X screen, with fresh, empty home, XDG
// and temporary folders, and with every way of handing an address to the
// desktop replaced by a recorder: xdg-open and its kin first on its PATH,
// BROWSER and DEFAULT_BROWSER naming a recorder. One lookup at a time is run
// through the driver, and everything the driver saw meanwhile is collected:
// the windows shown, the addresses handed over, the clipboard.
#pragma once

#include "allowed.h"
#include "folders.h"
#include "marketplace/sampleshop.h"
#include "samplefacts.h"
#include "scenariomarketplace.h"
#include "session.h"

#include <QJsonObject>
#include <QSet>

#include <memory>

namespace ProgramTest {

// The page limit for lookups that may end at it; the program's own applies
// to the others.
constexpr int kShortPageLimitMs = 3000;

// How one lookup went: as the session saw it (its walls each answered 取消),
// and what else happened meanwhile.
struct Outcome : Session::Lookup {
    bool died = false;      // the program ended meanwhile
    int boxes = 0;          // the program's own message boxes shown meanwhile
    QStringList strangers;  // windows that are not Lumora's own
    QStringList handedOver; // addresses handed to the desktop
    QStringList clipboard;  // changes of the clipboard
    QStringList selection;  // changes of the X selection but for the names typed
    QStringList written;    // entries new or changed in the home and XDG folders
    QString trouble;        // what went wrong with the run itself, if anything

    bool read() const { return state.value(QStringLiteral("details")).toBool(); }
    QJsonObject facts() const { return state.value(QStringLiteral("facts")).toObject(); }
    // Ended with these facts and no box.
    bool hasFacts(const QJsonObject &expected) const
    {
        return read() && box.isEmpty() && facts() == expected;
    }
    // What escaped the page or went wrong with the program, one line each:
    // empty when the lookup ran its course in a sealed browser.
    QStringList escapes() const;
};

// The nine facts as the driver reports them.
QJsonObject reported(const ShopFacts &facts);
QString compact(const QJsonObject &o);

class Program {
public:
    // Where the reports of the driver and the recorders' file stood at a moment.
    struct Mark {
        qsizetype reports = 0;
        qsizetype recorded = 0;
        Tree folders; // the home and XDG folders, not the runtime or temporary one
    };

    Program(QString programPath, ScenarioMarketplace *market);
    ~Program();

    // Makes the folders and recorders and starts the screen; false with
    // trouble() set when that fails.
    bool prepare();
    QString trouble() const { return m_trouble; }
    bool running() const { return m_session && m_session->running(); }
    // What the window shows now, as the driver last reported it.
    QJsonObject state() const { return m_session ? m_session->state() : QJsonObject(); }
    // Starts the program if it is not running; false with trouble() set when
    // its window never appeared.
    bool ensureRunning();
    // Looks name up with the given page limit (0: the program's own) and
    // waits until the lookup has ended and its message box, if any, is
    // answered.
    Outcome lookUp(const QString &name, int pageLimitMs = 0, const Session::AtWall &atWall = {});
    // The X screen the program runs on; empty when there is none.
    QString display() const { return m_display; }
    // What is wrong with how a lookup ended, one line each; empty when
    // nothing is.
    static QStringList endingProblems(const Outcome &o, const QJsonObject &expected,
                                      Allowed allowed);
    // The last page the program's browser reported, as the driver answers
    // "lastpage"; empty when it never answers.
    QJsonObject lastPage();
    // Clicks 看详细结果... and waits until the desktop is handed an address;
    // every address handed over meanwhile.
    QStringList openDetails();
    Mark mark() const;
    // Everything since start that a sealed browser never lets happen, added
    // to out: windows not Lumora's own, addresses handed to the desktop,
    // clipboard changes.
    void collectSince(const Mark &start, Outcome *out) const;
    // The end of a row that started at start: an ordinary sample shop is
    // looked up when ordinaryToo and no window of the page is in its way.
    // Returns everything that escaped since start, late escapes included,
    // then problems and what the ordinary lookup got wrong; *row holds what
    // the row let out. What the page selected is only noted.
    QStringList endRow(const Mark &start, bool ordinaryToo, const QStringList &problems,
                       Outcome *row);
    // Ends the program with 退出 at the end of a test: what it left behind
    // or still running, one entry each; empty when nothing.
    QString finishAll();
    QString lastLines() const { return m_session ? m_session->lastLines() : QString(); }
    // Ends the program, to be started anew at the next lookup.
    void restart(const QString &why);

private:
    bool fail(const QString &why);
    Tree userFolders() const;
    bool strangerSince(qsizetype from) const;
    void note(const QByteArray &report, Outcome *out) const;
    void leftovers();
    void showOutput() const;

    QString m_programPath;
    ScenarioMarketplace *m_market;
    SampleShop m_ordinary;
    Folders m_folders;
    Tree m_before;
    Helper m_xvfb;
    QString m_display;
    std::unique_ptr<Session> m_session;
    QString m_trouble;
    QSet<QString> m_typed; // every name typed into the name box
    int m_starts = 0;
    int m_limit = 0;
};

// What the tests of sealed pages share: one marketplace and one program for
// every row, started anew after a row that failed, and closed with 退出 at
// the end, when its folders must hold what they held before.
// LUMORA_SEALED_PROGRAM runs the rows against another build of the program
// (an older one, say, to see which pages it lets out); its engine's helper is
// the one next to it.
class SealedTest : public QObject {
    Q_OBJECT
protected:
    ScenarioMarketplace m_market;
    std::unique_ptr<Program> m_program;

private:
    QStringList m_failed; // the rows that failed, said again at the end

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
};

} // namespace ProgramTest
