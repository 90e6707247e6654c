// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include "app/errorbox.h"
#include "app/form1.h"
#include "app/wallquestion.h"
#include "expected.h"
#include "fakebrowser.h"
#include "windowfacts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <functional>

// A window on a fake browser and a fake sign-in window, with the error
// boxes recorded instead of shown, and the question of a wall answered with
// passWalls and counted. While the question is open, duringQuestion runs,
// as the events a modal question lets through would.
struct WindowFixture {
    FakeBrowser browser;
    FakeSignIn signIn;
    Form1 form{&browser, &signIn};
    QStringList boxes;
    int wallQuestions = 0;
    bool passWalls = true;
    std::function<void()> duringQuestion;

    WindowFixture() { recordBoxes(); }
    ~WindowFixture()
    {
        ErrorBox::SetHandler({});
        WallQuestion::SetHandler({});
    }
    void recordBoxes()
    {
        ErrorBox::SetHandler([this](QWidget *, const QString &text) { boxes.append(text); });
        WallQuestion::SetHandler([this](QWidget *) {
            ++wallQuestions;
            if (duringQuestion)
                duringQuestion();
            return passWalls;
        });
    }

    template <typename T> T *get(const char *name)
    {
        return form.findChild<T *>(QLatin1String(name));
    }
    QLineEdit *line(const char *name) { return get<QLineEdit>(name); }
    QCheckBox *check(const char *name) { return get<QCheckBox>(name); }
    QPushButton *button(const char *name) { return get<QPushButton>(name); }
    QString advice() { return get<QPlainTextEdit>("Text10")->toPlainText(); }
    QString status() { return get<QLabel>("lblTBZZ")->text(); }
    // The window shown and on the screen; active: with the keyboard too.
    bool shown(bool active = false)
    {
        form.show();
        return active ? QTest::qWaitForWindowActive(&form) : QTest::qWaitForWindowExposed(&form);
    }
    bool active() { return shown(true); }

    // The flags as letters, in the order of the check boxes: P(rotection),
    // V(iolations), R(efunds), C(omplaints), X (penalties); each box found
    // by its name and its caption.
    QString flags()
    {
        QString f;
        for (const WindowFacts::Box &b : WindowFacts::kBoxes) {
            QCheckBox *box = check(b.control);
            if (box->text() != Expected::label(b.control))
                return QStringLiteral("%1 reads %2").arg(QLatin1String(b.control), box->text());
            if (box->isChecked())
                f += QLatin1Char(b.letter);
        }
        return f;
    }
    // The four texts and the flags, as setFacts() takes them, joined by "|".
    QString facts()
    {
        return QStringList{line("Text9")->text(), line("Text7")->text(), line("Text8")->text(),
                           line("Text12")->text(), flags()}
            .join(u'|');
    }
    void setFacts(const QString &c, const QString &g, const QString &b, const QString &y,
                  const QString &flagLetters)
    {
        line("Text9")->setText(c);
        line("Text7")->setText(g);
        line("Text8")->setText(b);
        line("Text12")->setText(y);
        for (const WindowFacts::Box &b : WindowFacts::kBoxes)
            check(b.control)->setChecked(flagLetters.contains(QLatin1Char(b.letter)));
    }
    // Empty once a lookup is over: back at the search results, waiting for
    // nothing, "准备就绪", 鉴定 and the name box enabled; otherwise what is not.
    QString stillLookingUp()
    {
        QStringList left;
        if (form.lookup().lookupStage() != ShopLookup::Stage::SearchResults)
            left << QStringLiteral("stage %1").arg(int(form.lookup().lookupStage()));
        if (form.lookup().waiting() != ShopLookup::Waiting::Nothing)
            left << QStringLiteral("waiting");
        if (status() != Expected::kReady)
            left << QStringLiteral("status ") + status();
        if (!button("cmdTBCX")->isEnabled() || !line("txtTB")->isEnabled())
            left << QStringLiteral("inputs locked");
        return left.join(QStringLiteral(", "));
    }
    void startLookup(const QString &name)
    {
        line("txtTB")->setText(name);
        form.lookup().cmdTBCX_Click();
    }
};
