// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The program's command line, read without looking anything up: the window,
// with a name or a link to look up at once, or `lumora --check INPUT...`.
// Pure: the inputs from standard input are handed in as text.
namespace CheckOptions {

struct Options {
    enum class Action { Window, Check, Help, Version };
    Action action = Action::Window;
    bool json = false;
    bool signIn = false;    // a wall of the marketplace opens its page in a window
    bool fromInput = false; // "-" was among the inputs: one input a line from standard input
    QStringList inputs;     // names, addresses and share texts, "-" left out; the window's one
    QString error;          // what is wrong with the command line; empty when nothing
};

// The options of arguments (without the program's own name). Lumora's own
// (--check, --json, --sign-in, --help, --version) make it the terminal
// program; Qt's own (-platform, -style, -session, -reverse, -display,
// -geometry and the others Qt takes) are left to Qt, with their values;
// anything else that looks like an option is an error, in the window as in
// the terminal. Without --check, one input is the window's to look up.
Options Parse(const QStringList &arguments);

// What is wrong with an input as the check would look it up; empty when
// nothing. An address must be one of the marketplace's pages. A name must
// not be empty, nor empty once cleaned as the window cleans it, nor hold a
// control character; a share text may hold blanks and line breaks.
QString InputProblem(const QString &input);

// The inputs of standard input's text, one a line; blank lines are skipped,
// and a line may end in CR LF.
QStringList InputsFromText(const QString &text);

QString Usage();

} // namespace CheckOptions
