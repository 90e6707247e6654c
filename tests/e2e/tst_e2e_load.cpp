// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Two hundred lookups in a row in the real program: every one right, and no
// trend in the memory of the program once the browser engine has warmed up.
//
// The program's process holds the window, the lookup and every page read as
// it reached the window; it is held to a tight trend. The sample marketplace
// runs in the test, apart from it. The engine's helper holds the engine's own
// browser side, and its page processes hold the pages, each document with its
// own scripts' worlds; their heaps rise and fall in steps of the script
// engine's own choosing (once by 27 MB at the 180th lookup and back), so the
// whole tree is held to a looser one, which only a lookup's pages kept for
// good reach.
#include "allowed.h"
#include "folders.h"
#include "marketplace/marketplace.h"
#include "session.h"

#include <QPointF>
#include <QTest>
#include <algorithm>

using namespace ProgramTest;

namespace {

constexpr int kLookups = 200;
// The heaps grow over the first few dozen pages.
constexpr int kWarmUp = 50;
// Memory rises and falls as it is collected, every twenty lookups or so in
// the page processes: the memory that stays is the lowest of a window
// longer than that.
constexpr int kWindow = 25;
// The engine's helper grows by about 7 to 10 KiB a lookup (a bare browser
// view loading and reading the same pages, in its own program, grows as
// much), the program's own process by less than one: the bound allows twice
// the helper's.
constexpr double kBoundKiB = 16.0;
// The whole tree: 6 to 10 KiB a lookup on Qt 6.4 and 6.8. The pages of every
// lookup left to the script engine's own collection, on Qt 6.8, made it
// 3,600.
constexpr double kTreeBoundKiB = 256.0;

// The lowest sample of each window, in the order of the lookups.
void keepLowest(QList<QPointF> *lowest, int lookup, qint64 kib)
{
    if ((lookup - kWarmUp - 1) % kWindow == 0)
        *lowest << QPointF(lookup, kib);
    else if (kib < lowest->last().y())
        lowest->last() = QPointF(lookup, kib);
}

QString shown(const QList<QPointF> &samples)
{
    QStringList out;
    for (const QPointF &s : samples)
        out << QStringLiteral("%1:%2").arg(s.x()).arg(s.y());
    return out.join(u' ');
}

// The trend of the samples, in KiB a lookup: the median of the slopes
// between every two samples (Theil and Sen), which one sample out of line
// does not move.
double trend(const QList<QPointF> &samples)
{
    QList<double> slopes;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        for (qsizetype j = i + 1; j < samples.size(); ++j)
            slopes << (samples[j].y() - samples[i].y()) / (samples[j].x() - samples[i].x());
    }
    std::sort(slopes.begin(), slopes.end());
    const qsizetype n = slopes.size();
    return n % 2 ? slopes[n / 2] : (slopes[n / 2 - 1] + slopes[n / 2]) / 2;
}

} // namespace

class TstE2eLoad : public QObject {
    Q_OBJECT
private slots:
    void twoHundredLookups();
};

void TstE2eLoad::twoHundredLookups()
{
    Marketplace market;
    QVERIFY(market.listen());
    Folders folders;
    QVERIFY(folders.make(QStringLiteral("tst_e2e_load")));
    const auto program = startProgram(folders.programEnvironment(market.port()), folders.runMark());
    QVERIFY2(program->waitReady(), qPrintable(program->lastLines()));
    const pid_t self = pid_t(program->process().processId());

    QList<SampleShop> shops;
    for (const SampleShop &shop : Marketplace::sampleShops()) {
        if (Allowed::of(shop).onlyShopsFacts() && !shop.expect.sellerCredit.isEmpty())
            shops << shop;
    }
    QVERIFY(!shops.isEmpty());

    QList<QPointF> programKiB;
    QList<QPointF> helper;
    QList<QPointF> tree;
    pid_t helperId = 0;
    for (int i = 1; i <= kLookups; ++i) {
        const SampleShop &shop = shops[i % shops.size()];
        const Session::Lookup looked = program->lookUp(shop.nick);
        QVERIFY2(looked.ended, qPrintable(program->lastLines()));
        QCOMPARE(looked.box, QString());
        const QJsonObject facts = looked.state[QStringLiteral("facts")].toObject();
        QCOMPARE(facts[QStringLiteral("Text9")].toString(), shop.expect.sellerCredit);
        QCOMPARE(facts[QStringLiteral("Text7")].toString(), shop.expect.recentGoodRatings);
        if (i > kWarmUp) {
            // One helper for all of them: none is ended on the way.
            if (i == kWarmUp + 1)
                helperId = engineHelperOf(self);
            QCOMPARE(engineHelperOf(self), helperId);
            qint64 all = residentKiB(self);
            for (pid_t below : descendantsOf(self))
                all += residentKiB(below);
            keepLowest(&programKiB, i, residentKiB(self));
            keepLowest(&helper, i, residentKiB(helperId));
            keepLowest(&tree, i, all);
        }
    }
    qInfo("lowest resident memory in each window of %d lookups, KiB after lookup N (N:KiB)",
          kWindow);
    const double treeSlope = trend(tree);
    qInfo("the process tree: %s; trend %.1f KiB a lookup (bound %.1f)", qPrintable(shown(tree)),
          treeSlope, kTreeBoundKiB);
    const double slope = trend(programKiB);
    qInfo("the program: %s; trend %.1f KiB a lookup (bound %.1f)", qPrintable(shown(programKiB)),
          slope, kBoundKiB);
    const double helperSlope = trend(helper);
    qInfo("the engine's helper: %s; trend %.1f KiB a lookup (bound %.1f)",
          qPrintable(shown(helper)), helperSlope, kBoundKiB);
    QVERIFY2(slope < kBoundKiB,
             qPrintable(QStringLiteral("the program: %1 KiB a lookup").arg(slope, 0, 'f', 1)));
    QVERIFY2(
        helperSlope < kBoundKiB,
        qPrintable(
            QStringLiteral("the engine's helper: %1 KiB a lookup").arg(helperSlope, 0, 'f', 1)));
    QVERIFY2(treeSlope < kTreeBoundKiB,
             qPrintable(QStringLiteral("the tree: %1 KiB a lookup").arg(treeSlope, 0, 'f', 1)));
}

QTEST_GUILESS_MAIN(TstE2eLoad)

#include "tst_e2e_load.moc"
