// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "check.h"

#include "checkoptions.h"
#include "checkreport.h"
#include "headlesslookup.h"
#include "lookup/helperbrowser.h"
#include "lookup/helpersignin.h"
#include "lookup/marketplacesession.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace Check {

CheckOptions::Options ParseCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return CheckOptions::Parse(arguments);
}

namespace {

// Exit statuses.
constexpr int kAllRead = 0;
constexpr int kSomeUnread = 1;
constexpr int kUsage = 2;
constexpr int kInterrupted = 130; // as a shell reports Ctrl+C

void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void say(const QString &line)
{
    write(stderr, QStringLiteral("lumora: %1\n").arg(line).toUtf8());
}

// The inputs that standard input holds, whole, before anything is looked up.
bool readInputs(QStringList *inputs)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(in.readAll());
    if (utf8.hasError())
        return false;
    *inputs << CheckOptions::InputsFromText(text);
    return true;
}

} // namespace

int UsageError(const QString &what)
{
    say(what);
    write(stderr, "Try 'lumora --help' for more information.\n");
    return kUsage;
}

int Main(QCoreApplication &app, const CheckOptions::Options &options)
{
    // A reader that goes away (lumora --check ... | head) ends the check, as
    // an error of the output, not as a signal that would leave the engine
    // behind.
    std::signal(SIGPIPE, SIG_IGN);
    if (!options.error.isEmpty())
        return UsageError(options.error);
    if (options.action == CheckOptions::Options::Action::Help) {
        write(stdout, CheckOptions::Usage().toUtf8());
        return kAllRead;
    }
    if (options.action == CheckOptions::Options::Action::Version) {
        write(stdout, "lumora " LUMORA_VERSION "\n");
        return kAllRead;
    }

    // The marketplace's page is shown on the desktop the check runs on.
    if (options.signIn && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return UsageError(QStringLiteral("--sign-in opens a window, and there is no desktop to "
                                         "open it on (neither DISPLAY nor WAYLAND_DISPLAY is "
                                         "set)"));

    // The engine starts while the names are read. The session of the check
    // serves every name, in memory.
    MarketplaceSession session;
    HelperBrowser browser(HelperProcess::defaultFolders(), &session);
    browser.warmUp();
    std::unique_ptr<HelperSignIn> signIn;
    if (options.signIn)
        signIn = std::make_unique<HelperSignIn>(HelperProcess::defaultFolders(), &session);
    QStringList names = options.inputs;
    if (options.fromInput && !readInputs(&names))
        return UsageError(QStringLiteral("standard input is not UTF-8 text"));
    for (const QString &name : std::as_const(names)) {
        const QString problem = CheckOptions::InputProblem(name);
        if (!problem.isEmpty())
            return UsageError(problem);
    }
    if (names.isEmpty())
        return UsageError(QStringLiteral("no name to look up"));

    const bool progress = isatty(STDERR_FILENO);
    HeadlessLookup lookup(&browser, signIn.get());
    qsizetype next = 0;
    int status = kAllRead;
    bool finished = false;
    std::function<void()> lookUpNext = [&] {
        if (next == names.size() || std::ferror(stdout)) {
            finished = true;
            app.exit(std::ferror(stdout) ? kSomeUnread : status);
            return;
        }
        const QString name = names[next++];
        if (progress) {
            QString shown = name;
            for (QChar &c : shown) {
                if (c.category() == QChar::Other_Control)
                    c = u' '; // a share text's line breaks
            }
            say(QStringLiteral("%1/%2 %3").arg(next).arg(names.size()).arg(shown));
        }
        lookup.lookUp(name, [&](const CheckReport::Result &result) {
            if (!result.read())
                status = kSomeUnread;
            if (options.json)
                write(stdout, CheckReport::JsonLine(result));
            else
                write(stdout, (next > 1 ? QByteArray("\n") : QByteArray()) +
                                  CheckReport::Text(result).toUtf8());
            lookUpNext();
        });
    };
    QMetaObject::invokeMethod(&app, lookUpNext, Qt::QueuedConnection);
    // Ctrl+C, or the session's end, returns from the event loop at once; the
    // engine goes with the browser.
    const int ended = app.exec();
    return finished ? ended : kInterrupted;
}

} // namespace Check
