// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Lumora's window alone, with a browser that does nothing and nothing of the
// browser engine linked: what the window costs at rest. Reports READY once
// the window is up, and ends when standard input closes.
#include "../windowfloor.h"
#include "memchild.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Bench::nameApplication();
    Bench::NoBrowser browser;
    Form1 form(&browser);
    Bench::showCentred(form);
    QObject::connect(&form, &Form1::firstPainted, [] {
        MemChild::report(QStringLiteral("READY"));
        MemChild::takeCommands([](const QString &) {});
    });
    return app.exec();
}
