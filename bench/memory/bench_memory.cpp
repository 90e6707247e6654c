// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Memory of the whole process tree (the program, the engine's helper and the
// engine's own processes), as a user meets it over a day:
//   - at rest before any lookup, once the helper has started after the
//     window's first paint;
//   - right after one lookup, and right after 20;
//   - after the idle period, when the helper has ended;
//   - after a sign-in and the idle period: every page needs a session, the
//     first lookup passes the wall in the sign-in window (whose log-in page
//     here signs in by itself), and the window and the helper have gone;
// against Lumora's window alone (a browser that does nothing, no engine
// linked), the floor of "at rest". For the record, the tree's peak after 20
// lookups against a program that shows Lumora's window and a browser view
// loading and reading the same pages in its own process.
//
// The launcher serves the sample marketplace itself, so the server's memory
// counts for neither; it starts each program in turn and reads every
// process's proportional set size (PSS: shared pages divided among the
// processes that share them) at each moment.
//
//   bench_memory [--rounds N] [--lookups N]
#include "../benchcommon.h"
#include "lookup/helperbrowser.h"
#include "marketplace/marketplace.h"
#include "marketplace/pages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

namespace {

// The log-in page of a person who signs in at once: the form is sent as the
// page loads, with the sample account and the slider passed.
QByteArray signsInByItself(const QString &redirect)
{
    return Pages::toGbk(
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>登录</title>"
                       "</head><body><form id=\"f\" method=\"post\" "
                       "action=\"http://login.taobao.com/member/login.jhtml\">"
                       "<input type=\"password\" name=\"TPL_password\" value=\"%1\">"
                       "<input name=\"TPL_username\" value=\"%2\">"
                       "<input name=\"nc_token\" value=\"passed\">"
                       "<input name=\"redirectURL\" value=\"%3\"></form>"
                       "<script>document.getElementById('f').submit();</script></body></html>")
            .arg(QLatin1String(Pages::kPassword), QLatin1String(Pages::kAccount),
                 redirect.toHtmlEscaped()));
}

const QString kNick = QStringLiteral("老字号茶庄");
// After the window has been painted: time for the helper to start and settle.
constexpr int kSettleMs = 5000;
constexpr int kStepMs = 300000;

struct Moment {
    bool ok = false;
    double processes = 0;
    double pssMb = 0;     // the tree's PSS
    double mainPssMb = 0; // the program's own process
    double hwmMb = 0;     // every process's own peak, added up
};

// One program of the launcher's: started, told what to do on its standard
// input, heard on its standard output.
class Child {
public:
    Child(const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_out += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_out.indexOf('\n')) >= 0) {
                const QByteArray line = m_out.left(end);
                m_out.remove(0, end + 1);
                if (line.startsWith("ERROR "))
                    Bench::say(QStringLiteral("  %1").arg(QString::fromUtf8(line.mid(6))));
                m_lines << line;
            }
            m_loop.quit();
        });
        QObject::connect(&m_process, &QProcess::finished, &m_loop, &QEventLoop::quit);
        m_process.start(program, args);
    }
    ~Child()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
        // Lets the engine's processes go before the next program starts.
        QThread::msleep(500);
    }

    void send(const QByteArray &line) { m_process.write(line + '\n'); }

    // Waits until the program says line; false when it never does.
    bool waitFor(const QByteArray &line)
    {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        limit.start(kStepMs);
        while (!m_lines.contains(line) && limit.isActive() &&
               m_process.state() != QProcess::NotRunning)
            m_loop.exec();
        return m_lines.contains(line);
    }

    void pause(int ms)
    {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        wait.exec();
    }

    Moment measure() const
    {
        Moment m;
        if (m_process.state() != QProcess::Running)
            return m;
        const Bench::TreeMemory t = Bench::treeMemory(pid_t(m_process.processId()));
        m.ok = true;
        m.processes = t.processes;
        m.pssMb = t.pssKb / 1024.0;
        m.mainPssMb = t.rootPssKb / 1024.0;
        m.hwmMb = t.hwmKb / 1024.0;
        return m;
    }

private:
    QProcess m_process;
    QByteArray m_out;
    QList<QByteArray> m_lines;
    QEventLoop m_loop;
};

double median(const QList<Moment> &moments, double Moment::*field)
{
    QList<double> values;
    for (const Moment &m : moments)
        if (m.ok)
            values << m.*field;
    return Bench::median(values);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char *name, int fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? qMax(1, args[at + 1].toInt()) : fallback;
    };
    const int rounds = option("--rounds", 3);
    const int lookups = option("--lookups", 20);
    Bench::prepareEnvironment();

    Marketplace market;
    if (!market.listen()) {
        Bench::say(QStringLiteral("the sample marketplace could not listen"));
        return 1;
    }
    const SampleShop shop = Marketplace::sampleShop(kNick);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("http_proxy"),
               QStringLiteral("http://127.0.0.1:%1").arg(market.port()));
    env.insert(QStringLiteral("LUMORA_BENCH_NICK"), kNick);
    env.insert(QStringLiteral("LUMORA_BENCH_LOOKUPS"), QString::number(lookups));
    env.insert(QStringLiteral("LUMORA_BENCH_PAGES"), shop.shopUrl() + u' ' + shop.ratingUrl());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString dir = QCoreApplication::applicationDirPath();

    int signIns = 0;
    market.addRoute(QStringLiteral("login\\.taobao\\.com"), QStringLiteral("/member/login\\.jhtml"),
                    [&](const HttpRequest &request, const QStringList &, HttpResponse *response) {
                        if (request.method == "POST") {
                            ++signIns;
                            return false; // the marketplace signs the form in
                        }
                        *response = HttpResponse::html(signsInByItself(
                            QUrlQuery(request.url).queryItemValue(QStringLiteral("redirectURL"),
                                                                  QUrl::FullyDecoded)));
                        return true;
                    });

    enum { Rest, One, Many, Idle, SignedIn, Window, Floor, Moments };
    const char *labels[Moments] = {"lumora, at rest before any lookup",
                                   "lumora, right after one lookup",
                                   "lumora, right after all lookups",
                                   "lumora, after the idle period",
                                   "lumora, after a sign-in and idle",
                                   "Lumora's window alone, at rest",
                                   "window + view (floor), after all"};
    QList<Moment> moments[Moments];
    for (int round = 0; round < rounds; ++round) {
        {
            Child lumora(dir + QStringLiteral("/mem_lumora"), {}, env);
            if (!lumora.waitFor("READY")) {
                Bench::say(QStringLiteral("  lumora's window never came up"));
                continue;
            }
            lumora.pause(kSettleMs);
            moments[Rest] << lumora.measure();
            lumora.send("lookups 1");
            if (lumora.waitFor("DONE 1"))
                moments[One] << lumora.measure();
            lumora.send("lookups " + QByteArray::number(lookups - 1));
            if (lumora.waitFor("DONE " + QByteArray::number(lookups)))
                moments[Many] << lumora.measure();
            lumora.pause(HelperBrowser::kIdleLimitMs + kSettleMs);
            moments[Idle] << lumora.measure();
        }
        {
            market.setSignInRequired(true);
            market.forgetSessions();
            Child lumora(dir + QStringLiteral("/mem_lumora"), {}, env);
            const int before = signIns;
            if (lumora.waitFor("READY")) {
                lumora.send("lookups 1");
                if (lumora.waitFor("DONE 1")) {
                    if (signIns == before)
                        Bench::say(QStringLiteral("  lumora did not sign in"));
                    lumora.pause(HelperBrowser::kIdleLimitMs + kSettleMs);
                    moments[SignedIn] << lumora.measure();
                }
            }
            market.setSignInRequired(false);
        }
        {
            Child window(dir + QStringLiteral("/mem_window"), {}, env);
            if (window.waitFor("READY")) {
                window.pause(kSettleMs);
                moments[Window] << window.measure();
            }
        }
        {
            Child floor(dir + QStringLiteral("/mem_floor"), {}, env);
            if (floor.waitFor("DONE " + QByteArray::number(lookups)))
                moments[Floor] << floor.measure();
        }
    }

    Bench::say(QStringLiteral("\n== memory of the process tree, %1 lookups of %2: %3 rounds ==")
                   .arg(lookups)
                   .arg(kNick)
                   .arg(rounds));
    Bench::say(QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(QStringLiteral("moment (median of each)"), -36)
                   .arg(QStringLiteral("processes"), 10)
                   .arg(QStringLiteral("tree PSS MB"), 12)
                   .arg(QStringLiteral("main PSS MB"), 12)
                   .arg(QStringLiteral("sum VmHWM MB"), 13));
    for (int i = 0; i < Moments; ++i) {
        Bench::say(QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(QLatin1String(labels[i]), -36)
                       .arg(Bench::fmt(median(moments[i], &Moment::processes), 0), 10)
                       .arg(Bench::fmt(median(moments[i], &Moment::pssMb)), 12)
                       .arg(Bench::fmt(median(moments[i], &Moment::mainPssMb)), 12)
                       .arg(Bench::fmt(median(moments[i], &Moment::hwmMb)), 13));
    }
    Bench::say(QStringLiteral("tree PSS: the program and every process below it, shared pages "
                              "divided; main: the program's own process; sum VmHWM: every "
                              "process's own peak, added up"));
    Bench::printResult(QStringLiteral("memory-idle"), median(moments[Idle], &Moment::pssMb),
                       median(moments[Window], &Moment::pssMb), QStringLiteral("<=1.2"),
                       QStringLiteral("MB"));
    Bench::printResult(QStringLiteral("memory-signed-in-idle"),
                       median(moments[SignedIn], &Moment::pssMb),
                       median(moments[Window], &Moment::pssMb), QStringLiteral("<=1.2"),
                       QStringLiteral("MB"));
    Bench::printResult(QStringLiteral("memory-rest"), median(moments[Rest], &Moment::pssMb),
                       median(moments[Window], &Moment::pssMb), QStringLiteral("record"),
                       QStringLiteral("MB"));
    Bench::printResult(QStringLiteral("memory-lookups"), median(moments[Many], &Moment::hwmMb),
                       median(moments[Floor], &Moment::hwmMb), QStringLiteral("record"),
                       QStringLiteral("MB"));
    return 0;
}
