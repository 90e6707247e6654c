// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Lumora: tells a shopper whether a seller's shop can be trusted.
#include "cli/check.h"
#include "defaultbrowser.h"
#include "endonsignal.h"
#include "form1.h"
#include "lookup/helperbrowser.h"
#include "lookup/helpersignin.h"
#include "lookup/marketplacesession.h"
#include "privacy.h"
#include "qttranslation.h"
#include "singleinstance.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    // A command line that is wrong says so and ends, before anything else,
    // with or without a display.
    const CheckOptions::Options options = Check::ParseCommandLine(argc, argv);
    if (!options.error.isEmpty())
        return Check::UsageError(options.error);
    // lumora --check NAME...: the lookup from the terminal, without a window
    // or a display, beside a window that may be open.
    if (options.action != CheckOptions::Options::Action::Window) {
        const Privacy::Setup privacy = Privacy::KeepNothingOnDisk();
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("lumora"));
        EndOnSignal(&app);
        return Check::Main(app, options);
    }

    // Only one window of the tool runs at a time; a second start ends here,
    // silently, before anything is shown.
    SingleInstance instance;
    if (!instance.claim())
        return 0;

    const Privacy::Setup privacy = Privacy::KeepNothingOnDisk();

    // Qt's compiled shaders stay in memory too.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QApplication app(argc, argv);
    EndOnSignal(&app);
    // No display name: Qt would add it to every title bar, the window's
    // "Lumora1.2" and the message boxes' "错误" alike.
    QApplication::setApplicationName(QStringLiteral("lumora"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.lumora.Lumora"));
    // Qt's own buttons and menus speak Chinese like the window, in any locale.
    QtTranslation::InstallChinese();
    // "看详细结果..." opens the rating page in the user's browser, which runs
    // in the user's own environment.
    DefaultBrowser defaultBrowser(privacy.asGiven);

    // The browser engine runs in a helper of its own, started once the
    // window has been painted, so that the window appears at the speed of
    // the window alone; a lookup started before then starts it itself.
    // It belongs to the application, by the name the window gives it, where
    // a driver of the program finds it.
    // The marketplace's session lives here, in memory, for this run: what
    // the person's sign-in sets serves every later lookup, with whichever
    // helper runs it.
    MarketplaceSession session;
    HelperBrowser browser(HelperProcess::defaultFolders(), &session, &app);
    browser.setObjectName(QStringLiteral("WebTB"));
    // A wall of the marketplace is passed in a window of the same engine, on
    // the window's own desktop.
    HelperSignIn signIn(HelperProcess::defaultFolders(), &session);
    signIn.setPlatform(QGuiApplication::platformName());
    Form1 form(&browser, &signIn);
    QObject::connect(&form, &Form1::firstPainted, &browser, &HelperBrowser::warmUp);
    // lumora NAME-OR-LINK: the window opens on it and looks it up, as a
    // browser opens the address it is given.
    if (!options.inputs.isEmpty()) {
        QObject::connect(&form, &Form1::firstPainted, &form,
                         [&form, input = options.inputs.first()] { form.lookUp(input); });
    }

    const QRect screen = form.screen()->availableGeometry();
    form.move(screen.center() - form.rect().center());
    form.show();
    return app.exec();
}
