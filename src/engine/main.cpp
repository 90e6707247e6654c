// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// lumora-engine: the browser engine of Lumora's window, in a process of its
// own. The window starts it, sends it the pages to load on its standard
// input and reads what they hold from its standard output; it needs no
// display. It ends when its input closes, which is when the window is done
// with it or has gone.
//
// lumora-engine --window: the same engine showing one page of the
// marketplace to the person, in a window on the desktop, where they sign in
// or pass a check.
#include "engineflags.h"
#include "engineserver.h"
#include "protocolpipe.h"
#include "sandboxcheck.h"
#include "signinserver.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QtMessageHandler g_log = nullptr;

// What the engine says of its own set-up on every start is no news: that it
// draws in software, that it found no GPU to ask for its maker (Qt 6.8 asks
// OpenGL and Vulkan in turn, each of which says so), and, for root, that its
// sandbox is off as asked. The window's terminal, and a --check's standard
// error, would otherwise hear it on every first lookup.
void withoutSetUpNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QStringList notes = {QStringLiteral("No suitable graphics backend found"),
                                      QStringLiteral("Sandboxing disabled by user."),
                                      QStringLiteral("QRhiGles2: Failed to create"),
                                      QStringLiteral("This plugin does not support "
                                                     "createPlatformVulkanInstance"),
                                      QStringLiteral("QVulkanInstance: Failed to initialize"),
                                      QStringLiteral("Unable to detect GPU vendor.")};
    const QString line = message.trimmed();
    for (const QString &note : notes)
        if (line.startsWith(note))
            return;
    g_log(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    const bool showsWindow = argc > 1 && qstrcmp(argv[1], "--window") == 0;
    // The protocol keeps the two ends of the window's pipes to itself: what
    // the engine's libraries print goes to the log, and nothing they start
    // inherits the window's line.
    const int input = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    const int output = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (input < 0 || output < 0) {
        std::fputs("lumora-engine: started without its input and output\n", stderr);
        return 1;
    }
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
        dup2(nothing, STDIN_FILENO);
        close(nothing);
    }
    dup2(STDERR_FILENO, STDOUT_FILENO);
    fcntl(input, F_SETFL, fcntl(input, F_GETFL) | O_NONBLOCK);
    // A window that has gone is noticed on the next write, not by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The helper ends with the window, even when the window is killed and
    // the helper itself is too busy to notice that its input has closed.
    const pid_t window = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != window)
        return 0;

    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") &&
        !Engine::UserNamespacesAvailable())
        std::fputs("lumora-engine: no user namespace can be made here; the browser engine's "
                   "sandbox runs without its namespace layer, under seccomp-bpf alone\n",
                   stderr);

    // No display: the pages' text and links need none; the person's window
    // goes where the window told it. Pages are drawn in software, and
    // nothing compiled for drawing them is kept on disk.
    if (!showsWindow)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine's own switches, ahead of any the environment gives, so that
    // those win: its error log (GPU hiccups on exit and the like) stays quiet,
    // it builds no accessibility tree for pages that nobody sees, and it keeps
    // its compiled shaders in memory. They go where the environment's go, as
    // Qt 6.8 drops --webEngineArgs when QTWEBENGINE_CHROMIUM_FLAGS is set.
    //
    // The page processes leave the garbage of every page they have shown to
    // their script engine's own schedule, which, for a page that nobody
    // sees, never comes: Qt 6.8's engine grew by some 3 MB a lookup. Its
    // gc() is made available, so that the engine can collect once a lookup
    // has read its page.
    // A page that a person sees keeps its accessibility tree, for their
    // screen reader.
    const QString switches =
        QStringLiteral("--log-level=3 --disable-gpu-shader-disk-cache ") +
        (showsWindow ? QString() : QStringLiteral("--disable-renderer-accessibility ")) +
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            Engine::WithScriptFlag(switches, QStringLiteral("--expose-gc")).toLocal8Bit());
    g_log = qInstallMessageHandler(withoutSetUpNotes);
    QApplication app(argc, argv);
    // The engine describes its set-up on the terminal; a helper keeps quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    QApplication::setApplicationName(QStringLiteral("lumora-engine"));
    // The person's window is Lumora's, to the desktop too.
    QApplication::setDesktopFileName(QStringLiteral("io.github.lumora.Lumora"));
    QApplication::setQuitOnLastWindowClosed(false);

    ProtocolPipe pipe(input, output);
    QObject::connect(&pipe, &ProtocolPipe::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (showsWindow) {
        SignInServer server(&pipe);
        server.start();
        return app.exec();
    }
    EngineServer server(&pipe);
    server.start();
    return app.exec();
}
