// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Lookups in the real browser engine that meet a hostile page at the search,
// the shop's front page or its rating page. Whatever the page does, the
// lookup ends in order: "准备就绪", the inputs unlocked, at most one message,
// and nothing but a web page ever handed to the desktop.
#include "e2esupport.h"
#include "hostile.h"
#include "lookup/ratingpage.h"

#include <QDesktopServices>

namespace {
using Expected::kUnread;
// A page that never finishes is given up on sooner than the program's own
// bound, so the test does not wait half a minute three times. The huge pages
// take the engine itself about ten seconds to load on an idle machine, and
// more than thirty when other work halves the CPU: they get a longer bound,
// so that they must still be read on a busy machine. The others get the
// program's own.
constexpr int kShortPageTimeoutMs = 3000;
constexpr int kPageTimeoutMs = 30000;
constexpr int kHugePageTimeoutMs = 120000;

int pageTimeoutMs(const QString &caseId)
{
    if (caseId == u"neverends")
        return kShortPageTimeoutMs;
    if (caseId == u"manylinks" || caseId == u"bigbody")
        return kHugePageTimeoutMs;
    return kPageTimeoutMs;
}
const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                              QStringLiteral("file"), QStringLiteral("javascript"),
                              QStringLiteral("lumora-test")};
} // namespace

// Catches every address handed to the desktop, whatever its scheme.
class Shell : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TstE2eHostile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hostilePage_data();
    void hostilePage();
    void cleanupTestCase();

private:
    E2e::LiveWindow m_w;
    Shell m_shell;
    DocumentSnapshot m_last; // the last page the browser reported
};

void TstE2eHostile::initTestCase()
{
    m_w.open(true);
    connect(m_w.browser.get(), &Browser::DocumentComplete, this,
            [this](const DocumentSnapshot &page) { m_last = page; });
    for (const QString &scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, &m_shell, "open");
}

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
    m_w.boxes.clear();
    m_shell.opened.clear();
    m_last = DocumentSnapshot();
    const SampleShop shop = Hostile::shop(stage, caseId);
    const int pageMs = pageTimeoutMs(caseId);
    m_w.form->setPageTimeout(pageMs);

    // Three pages at most, each within its bound.
    m_w.lookUp(shop.nick, 3 * pageMs + 10000);
    if (QTest::currentTestFailed())
        return;
    // Ended in order, whatever the page did.
    QVERIFY2(m_w.boxes.size() <= 1, qPrintable(m_w.boxes.join(u'|')));
    const bool read = m_w.get<QPushButton>("cmdTBURL")->isEnabled();
    // The fields hold what the rules make of the page the browser last reported.
    const ShopFacts lastPage = RatingPage::ReadShopFacts(m_last.bodyText, m_last.anchorTexts);

    if (read) {
        QVERIFY2(allowed.mayBeRead(), qPrintable("read, not " + allowed.describe()));
        if (allowed.ownFacts()) {
            QCOMPARE(m_w.form->lookup().ratePageUrl(), shop.ratingUrl());
            E2e::compareFacts(m_w.form.get(), factsOf(shop.expect));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(m_w.boxes, QStringList());
        } else {
            E2e::compareFacts(m_w.form.get(), lastPage);
        }
    } else {
        QVERIFY2(allowed.mayBeUnread(), qPrintable("unread, not " + allowed.describe()));
        QCOMPARE(m_w.boxes, QStringList{kUnread});
        QCOMPARE(m_w.text("Text9"), QString());
    }

    // Whatever the rating link was, only a web page reaches the desktop.
    if (read) {
        QTest::mouseClick(m_w.get<QPushButton>("cmdTBURL"), Qt::LeftButton);
        QVERIFY(!m_w.get<QPushButton>("cmdTBURL")->isEnabled());
    }
    for (const QUrl &url : std::as_const(m_shell.opened))
        QVERIFY2(url.scheme() == u"http" || url.scheme() == u"https", qPrintable(url.toString()));
    if (read)
        QCOMPARE(m_shell.opened.size(), 1);
    else
        QVERIFY(m_shell.opened.isEmpty());
}

void TstE2eHostile::cleanupTestCase()
{
    for (const QString &scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

int main(int argc, char *argv[])
{
    return E2e::runInPrivateHome<TstE2eHostile>(argc, argv);
}

#include "tst_e2e_hostile.moc"
