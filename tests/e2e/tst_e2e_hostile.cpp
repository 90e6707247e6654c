// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Lookups in the real program that meet a hostile page at the search, the
// shop's front page or its rating page. Whatever the page does, the lookup
// ends in order, as the page's case allows: "准备就绪", the inputs unlocked,
// at most one message, the fields holding what the rules make of the page
// the browser last reported, nothing escaping (Program::endRow), and nothing
// but a web page ever handed to the desktop by 看详细结果....
#include "hostile.h"
#include "lookup/ratingpage.h"
#include "sealedprogram.h"

#include <QJsonArray>
#include <QTest>
#include <QUrl>

using namespace ProgramTest;

namespace {
// A page that never finishes is given up on sooner than the program's own
// bound, so the test does not wait half a minute three times. The huge pages
// take the engine itself about ten seconds to load on an idle machine, and
// more than thirty when other work halves the CPU: they get a longer bound,
// so that they must still be read on a busy machine. The others get the
// program's own.
constexpr int kHugePageTimeoutMs = 120000;

int pageTimeoutMs(const QString &caseId)
{
    if (caseId == u"neverends")
        return kShortPageLimitMs;
    if (caseId == u"manylinks" || caseId == u"bigbody")
        return kHugePageTimeoutMs;
    return 0;
}

// What the rules make of a page as the driver reports it.
QJsonObject factsOfPage(const QJsonObject &page)
{
    QStringList anchors;
    for (const QJsonValue &a : page[QStringLiteral("anchors")].toArray())
        anchors << a.toString();
    return reported(RatingPage::ReadShopFacts(page[QStringLiteral("body")].toString(), anchors));
}
} // namespace

class TstE2eHostile : public SealedTest {
    Q_OBJECT
private slots:
    void hostilePage_data();
    void hostilePage();
};

void TstE2eHostile::hostilePage_data()
{
    QTest::addColumn<Hostile::Stage>("stage");
    QTest::addColumn<QString>("caseId");
    QTest::addColumn<Allowed>("allowed");
    for (const Hostile::Case &c : Hostile::cases()) {
        for (const auto &[stage, allowed] : c.stages) {
            const QString row = Hostile::nick(stage, c.id) + QStringLiteral(": ") + c.what;
            QTest::newRow(qUtf8Printable(row)) << stage << c.id << allowed;
        }
    }
}

void TstE2eHostile::hostilePage()
{
    QFETCH(Hostile::Stage, stage);
    QFETCH(QString, caseId);
    QFETCH(Allowed, allowed);
    const SampleShop shop = Hostile::shop(stage, caseId);
    QVERIFY2(m_program->ensureRunning(), qPrintable(m_program->trouble()));
    const Program::Mark start = m_program->mark();

    const Outcome o = m_program->lookUp(shop.nick, pageTimeoutMs(caseId));
    QStringList problems;
    if (o.read() && !allowed.ownFacts()) {
        // Whatever the page yields, and any message that goes with it.
        const QJsonObject yields = factsOfPage(m_program->lastPage());
        if (!o.ended || !allowed.mayBeRead())
            problems << QStringLiteral("read, not ") + allowed.describe();
        else if (o.facts() != yields)
            problems << QStringLiteral("the window showed %1; the page yields %2")
                            .arg(compact(o.facts()), compact(yields));
    } else {
        problems = Program::endingProblems(o, reported(factsOf(shop.expect)), allowed);
    }
    if (o.boxes > 1)
        problems << QStringLiteral("%1 messages").arg(o.boxes);
    Outcome row;
    problems = m_program->endRow(start, false, problems, &row);
    if (!problems.isEmpty())
        problems << m_program->lastLines();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n   "))));

    // Whatever the rating link was, only a web page reaches the desktop: for
    // the shop's own facts, its rating page, over https where the link was.
    if (!o.read())
        return;
    const QStringList opened = m_program->openDetails();
    QCOMPARE(opened.size(), 1);
    const QString address = opened.first().section(u' ', -1);
    const QString scheme = QUrl(address).scheme();
    QVERIFY2(scheme == u"http" || scheme == u"https", qPrintable(opened.first()));
    if (allowed.ownFacts())
        QCOMPARE(QString(address).replace(QStringLiteral("https:"), QStringLiteral("http:")),
                 shop.ratingUrl());
    QTRY_VERIFY(!m_program->state()[QStringLiteral("details")].toBool());
}

QTEST_GUILESS_MAIN(TstE2eHostile)

#include "tst_e2e_hostile.moc"
