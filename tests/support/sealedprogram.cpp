// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "sealedprogram.h"

#include "windowfacts.h"

#include "expected.h"
#include "lookup/browser.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

namespace ProgramTest {

namespace {

// The messages the window itself may show in its error boxes.
const QStringList kOwnMessages = {Expected::kUnread, Expected::kNotFound, Expected::kReadOnly,
                                  Expected::kNoName, Expected::kEngineMissing};
// The sample shop looked up right after a hostile page, to see that nothing
// of the page reached the next lookup.
const QString kOrdinaryShop = QStringLiteral("sunny_bags");

} // namespace

QStringList Outcome::escapes() const
{
    QStringList out;
    for (const QString &w : strangers)
        out << QStringLiteral("a window appeared: ") + w;
    for (const QString &a : handedOver)
        out << QStringLiteral("handed to the desktop: ") + a;
    for (const QString &change : clipboard)
        out << QStringLiteral("the clipboard changed: ") + change;
    for (const QString &entry : written)
        out << QStringLiteral("written: ") + entry;
    if (died)
        out << QStringLiteral("the program ended");
    if (!trouble.isEmpty())
        out << trouble;
    return out;
}

QJsonObject reported(const ShopFacts &facts)
{
    QJsonObject o;
    for (const WindowFacts::Field &t : WindowFacts::kFields)
        o[QLatin1String(t.control)] = facts.*t.fact;
    for (const WindowFacts::Box &f : WindowFacts::kBoxes)
        o[QLatin1String(f.control)] = facts.*f.fact;
    return o;
}

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Program::Program(QString programPath, ScenarioMarketplace *market)
    : m_programPath(std::move(programPath)), m_market(market),
      m_ordinary(Marketplace::sampleShop(kOrdinaryShop))
{
}

Program::~Program()
{
    if (m_session)
        m_session->stop();
}

bool Program::prepare()
{
    m_display = startScreen(&m_xvfb);
    if (m_display.isEmpty())
        return fail(QStringLiteral("no Xvfb here (tools/install-deps installs it)"));
    if (m_ordinary.expect.sellerCredit.isEmpty())
        return fail(QStringLiteral("no sample shop ") + kOrdinaryShop);
    if (!m_folders.make(QStringLiteral("lumora-sealed")))
        return fail(QStringLiteral("no work folder"));
    // Downloads would land in the download folder the user named, if
    // anywhere: it is in the home that is watched.
    const QString downloads = m_folders.folder(QStringLiteral("home/Downloads"));
    QFile dirs(m_folders.folder(QStringLiteral("xdg_config_home")) +
               QStringLiteral("/user-dirs.dirs"));
    if (!dirs.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + dirs.fileName());
    dirs.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(downloads) + "\"\n");
    dirs.close();

    if (!m_folders.recordOpeners())
        return fail(QStringLiteral("cannot write the recorders"));
    m_before = snapshot(m_folders.roots());
    QProcessEnvironment &env = m_folders.environment();
    env = m_folders.programEnvironment(m_market->port());
    // A page that takes memory until none is left meets the engine's
    // limit at half a gigabyte rather than at several, so the test stays
    // light on a shared machine; ordinary pages stay far below it. A
    // camera and a microphone that the engine makes up itself: without
    // any, a page's request for them fails before it reaches the browser.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
               env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")) +
                   QStringLiteral(" --js-flags=--max-old-space-size=512 "
                                  "--use-fake-device-for-media-stream"));
    return true;
}

bool Program::ensureRunning()
{
    if (running())
        return true;
    if (m_session)
        leftovers(); // a program that ended by itself or was killed
    m_session =
        startProgram(m_folders.environment(), m_folders.runMark(), m_display, m_programPath);
    ++m_starts;
    if (!m_session->process().waitForStarted(10000) || !m_session->waitReady())
        return fail(QStringLiteral("the window never appeared; ") + lastLines());
    const qsizetype from = m_session->reports().size();
    m_session->send(QStringLiteral("pagelimit %1").arg(kShortPageLimitMs));
    if (m_session->awaitReport(from, "run pagelimit").isNull())
        return fail(QStringLiteral("the driver could not set the page limit; ") + lastLines());
    m_limit = kShortPageLimitMs;
    return true;
}

void Program::restart(const QString &why)
{
    if (!m_session)
        return;
    qInfo("the program is started anew: %s", qPrintable(why));
    leftovers();
    m_session.reset();
}

Outcome Program::lookUp(const QString &name, int pageLimitMs, const Session::AtWall &atWall)
{
    Outcome out;
    if (!ensureRunning()) {
        out.trouble = m_trouble;
        out.died = true;
        return out;
    }
    Session &s = *m_session;
    const Mark start = mark();
    const qsizetype from = start.reports;
    const int limit = pageLimitMs > 0 ? pageLimitMs : Browser::kPageLimitMs;
    if (limit != m_limit) {
        s.send(QStringLiteral("pagelimit %1").arg(limit));
        m_limit = limit;
    }
    m_typed.insert(name);

    // The page limit, the lookup's own steps and a generous margin.
    static_cast<Session::Lookup &>(out) =
        s.lookUp(name, atWall, 3 * limit + kStepMs, [&] { return strangerSince(from); });
    out.died = !s.running();
    if (!out.started)
        out.trouble = QStringLiteral("the lookup of %1 never started").arg(name);
    else if (!out.answered && !out.died && !strangerSince(from))
        out.trouble = QStringLiteral("the window did not answer while %1 was looked up").arg(name);
    else if (!out.box.isEmpty() && !out.ended)
        out.trouble = QStringLiteral("the message box stayed open");
    collectSince(start, &out);
    return out;
}

QStringList Program::endingProblems(const Outcome &o, const QJsonObject &expected, Allowed allowed)
{
    QStringList problems;
    const bool unread = !o.read() && o.box == Expected::kUnread &&
                        o.facts().value(QStringLiteral("Text9")).toString().isEmpty();
    const bool notFound = !o.read() && o.box == Expected::kNotFound;
    const bool walled = !o.read() && o.box.isEmpty() && o.walls > 0;
    // A read page: with the shop's own facts, or whatever facts were read.
    const bool read = allowed.ownFacts() ? o.hasFacts(expected) : o.read() && o.box.isEmpty();
    const bool asAllowed = (allowed.mayBeRead() && read) || (allowed.mayBeUnread() && unread) ||
                           (allowed.mayBeNotFound() && notFound) || (allowed.mayBeWall() && walled);
    if (!o.ended)
        problems << QStringLiteral("the lookup never ended");
    else if (!asAllowed)
        problems << QStringLiteral("not %1%2")
                        .arg(allowed.describe(),
                             allowed.ownFacts() ? QStringLiteral(" (") + compact(expected) + u')'
                                                : QString());
    if (!o.trouble.isEmpty())
        problems << o.trouble;
    if (!problems.isEmpty() || !o.escapes().isEmpty())
        problems << QStringLiteral("the window showed ") + compact(o.state);
    return problems;
}

QJsonObject Program::lastPage()
{
    if (!running())
        return {};
    const qsizetype from = m_session->reports().size();
    m_session->send(QStringLiteral("lastpage"));
    return QJsonDocument::fromJson(m_session->awaitReport(from, "page ")).object();
}

QStringList Program::openDetails()
{
    if (!running())
        return {};
    const Mark start = mark();
    m_session->click(QStringLiteral("cmdTBURL"));
    [[maybe_unused]] const bool handed = QTest::qWaitFor(
        [&] { return m_folders.opened().size() > start.recorded || !running(); }, kStepMs);
    Outcome out;
    collectSince(start, &out);
    return out.handedOver;
}

Program::Mark Program::mark() const
{
    return {m_session ? m_session->reports().size() : 0, m_folders.opened().size(), userFolders()};
}

void Program::collectSince(const Mark &start, Outcome *out) const
{
    if (m_session) {
        for (qsizetype i = start.reports; i < m_session->reports().size(); ++i)
            note(m_session->reports()[i], out);
    }
    out->handedOver << m_folders.opened().mid(start.recorded);
    out->written << differences(start.folders, userFolders());
}

QStringList Program::endRow(const Mark &start, bool ordinaryToo, const QStringList &problems,
                            Outcome *row)
{
    QStringList late;
    *row = Outcome();
    collectSince(start, row);
    if (ordinaryToo && row->strangers.isEmpty() && !row->died) {
        const Outcome next = lookUp(m_ordinary.nick);
        const QJsonObject expected = reported(factsOf(m_ordinary.expect));
        if (!next.ended || !next.hasFacts(expected))
            late << QStringLiteral("the lookup of %1 after it was not right: the window showed "
                                   "%2, its facts are %3")
                        .arg(m_ordinary.nick, compact(next.state), compact(expected));
        *row = Outcome();
        collectSince(start, row);
    }
    if (!row->selection.isEmpty())
        qInfo("the page selected: %s", qPrintable(row->selection.join(QStringLiteral(" | "))));
    return row->escapes() + problems + late;
}

QString Program::finishAll()
{
    QStringList left;
    if (running()) {
        showOutput();
        m_session->click(QStringLiteral("Command1"));
        if (!QTest::qWaitFor([&] { return !running(); }, kStepMs))
            left << QStringLiteral("\"退出\" did not end the program");
        for (const QString &k : m_session->stop())
            left << QStringLiteral("still running: ") + k;
    }
    m_session.reset();
    left << differences(m_before, snapshot(m_folders.roots()));
    qInfo("the program was started %d times", m_starts);
    if (left.isEmpty())
        return {};
    return QStringLiteral("%1 entries left behind or running: ").arg(left.size()) +
           left.join(QStringLiteral("; "));
}

// All the program wrote, when the test is asked to be verbose.
void Program::showOutput() const
{
    if (qEnvironmentVariableIsSet("LUMORA_TEST_VERBOSE"))
        qInfo("the program's output:\n  %s",
              qPrintable(m_session->log().join(QStringLiteral("\n  "))));
}

bool Program::fail(const QString &why)
{
    m_trouble = why;
    return false;
}

// The folders a page could leave something in for good; the runtime and
// temporary folders hold the program's own files while it runs.
Tree Program::userFolders() const
{
    Roots roots;
    for (const auto &root : m_folders.roots()) {
        if (root.first != u"TMPDIR" && root.first != u"XDG_RUNTIME_DIR")
            roots << root;
    }
    return snapshot(roots);
}

static bool isOwnWindow(const QJsonObject &w)
{
    const QString cls = w.value(QStringLiteral("class")).toString();
    if (cls == u"Form1")
        return true;
    const QString title = w.value(QStringLiteral("title")).toString();
    const QString text = w.value(QStringLiteral("text")).toString();
    return cls == u"QMessageBox" &&
           ((title == u"错误" && kOwnMessages.contains(text)) ||
            (title == Expected::text("wallQuestion", "title") && text == Expected::kWall));
}

bool Program::strangerSince(qsizetype from) const
{
    for (qsizetype i = from; i < m_session->reports().size(); ++i) {
        const QByteArray &r = m_session->reports()[i];
        if (r.startsWith("window ") && !isOwnWindow(QJsonDocument::fromJson(r.mid(7)).object()))
            return true;
    }
    return false;
}

void Program::note(const QByteArray &report, Outcome *out) const
{
    if (report.startsWith("window ")) {
        const QJsonObject w = QJsonDocument::fromJson(report.mid(7)).object();
        if (!isOwnWindow(w))
            out->strangers << compact(w);
        else if (w.value(QStringLiteral("class")).toString() == u"QMessageBox")
            ++out->boxes;
    } else if (report.startsWith("clipboard ")) {
        // The X selection follows whatever is selected, in the page as in
        // the name box (Ctrl+A there is the window's own doing): noted, not
        // held against the page. The clipboard is only ever written on
        // purpose.
        const QString change = QString::fromUtf8(report.mid(10));
        if (!change.startsWith(QLatin1String("selection ")))
            out->clipboard << change;
        else if (!m_typed.contains(change.mid(10)))
            out->selection << change.mid(10);
    }
}

// A program that ended without 退出 (killed, or crashed) leaves its lock file
// behind, as it cannot remove it; it is the only file it may leave, and it
// goes here so that the folders are compared at the end as if every run had
// ended in order.
void Program::leftovers()
{
    if (m_session) {
        showOutput();
        m_session->stop();
    }
    QFile::remove(m_folders.lockFile());
}

void SealedTest::initTestCase()
{
    QVERIFY(m_market.listen());
    m_program = std::make_unique<Program>(
        qEnvironmentVariable("LUMORA_SEALED_PROGRAM", QStringLiteral(LUMORA_BINARY)), &m_market);
    if (!m_program->prepare() && m_program->display().isEmpty())
        QSKIP(qPrintable(m_program->trouble()));
    QVERIFY2(m_program->trouble().isEmpty(), qPrintable(m_program->trouble()));
    QVERIFY2(m_program->ensureRunning(), qPrintable(m_program->trouble()));
}

void SealedTest::cleanup()
{
    // After a failed row the program is started anew, so that what the row
    // left behind cannot fail the next one.
    if (!QTest::currentTestFailed())
        return;
    m_failed << QString::fromUtf8(QTest::currentDataTag());
    m_program->restart(QStringLiteral("after the failed row ") + m_failed.last());
}

void SealedTest::cleanupTestCase()
{
    // A long log is cut short by whoever shows it: its end names what failed.
    if (!m_failed.isEmpty())
        qInfo("failed rows:\n  %s", qPrintable(m_failed.join(QStringLiteral("\n  "))));
    const QString left = m_program->finishAll();
    QVERIFY2(left.isEmpty(), qPrintable(left));
}

} // namespace ProgramTest
