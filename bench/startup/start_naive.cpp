// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The naive start: Lumora's own window, with the browser view created
// before the window is shown and put in the window's browser place, as a
// program would that links the engine and does not defer it.
#include "../windowfloor.h"

#include <QWebEngineView>

int main(int argc, char *argv[])
{
    // As a program that links the engine is told to.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Bench::nameApplication();
    // The view is made before the window exists, then put in its place.
    auto *view = new QWebEngineView;
    Bench::NoBrowser browser;
    Form1 form(&browser);
    QWidget *place = form.findChild<QWidget *>(QStringLiteral("WebTB"));
    view->setParent(place);
    view->setGeometry(place->rect());
    view->show();
    Bench::showCentred(form);
    return app.exec();
}
