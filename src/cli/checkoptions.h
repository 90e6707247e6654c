// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The command line of `lumora --check NAME...`, read without looking anything
// up. Pure: the names from standard input are handed in as text.
namespace CheckOptions {

struct Options {
    enum class Action { Window, Check, Help, Version };
    Action action = Action::Window;
    bool json = false;
    bool signIn = false;    // a wall of the marketplace opens its page in a window
    bool fromInput = false; // "-" was among the names: one name a line from standard input
    QStringList names;      // the names given on the command line, "-" left out
    QString error;          // what is wrong with the command line; empty when nothing
};

// The options of arguments (without the program's own name).
Options Parse(const QStringList &arguments);

// What is wrong with a name as the check would look it up; empty when
// nothing: it must not be empty, nor empty once cleaned as the window cleans
// it, nor hold a control character.
QString NameProblem(const QString &name);

// The names of standard input's text, one a line; blank lines are skipped,
// and a line may end in CR LF.
QStringList NamesFromInput(const QString &text);

QString Usage();

} // namespace CheckOptions
