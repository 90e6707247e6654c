// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "checkoptions.h"

#include "lookup/linktests.h"

namespace CheckOptions {

Options Parse(const QStringList &arguments)
{
    Options o;
    bool check = false;
    bool namesOnly = false; // after "--", every argument is a name
    for (const QString &a : arguments) {
        if (!namesOnly && a == u"--") {
            namesOnly = true;
        } else if (!namesOnly && a == u"--check") {
            check = true;
        } else if (!namesOnly && a == u"--json") {
            o.json = true;
        } else if (!namesOnly && a == u"--sign-in") {
            o.signIn = true;
        } else if (!namesOnly && (a == u"--help" || a == u"-h")) {
            o.action = Options::Action::Help;
            return o;
        } else if (!namesOnly && a == u"--version") {
            o.action = Options::Action::Version;
            return o;
        } else if (!namesOnly && a == u"-") {
            o.fromInput = true;
        } else if (!namesOnly && a.startsWith(u'-')) {
            o.error = QStringLiteral("unknown option %1").arg(a);
            return o;
        } else {
            o.names << a;
        }
    }
    if (!check) {
        if (o.json)
            o.error = QStringLiteral("--json goes with --check");
        else if (o.signIn)
            o.error = QStringLiteral("--sign-in goes with --check");
        else if (o.fromInput || !o.names.isEmpty())
            o.error = QStringLiteral("names are looked up with --check");
        return o;
    }
    o.action = Options::Action::Check;
    if (o.names.isEmpty() && !o.fromInput) {
        o.error = QStringLiteral("--check needs at least one name, or - to read names from "
                                 "standard input");
        return o;
    }
    for (const QString &name : std::as_const(o.names)) {
        const QString problem = NameProblem(name);
        if (!problem.isEmpty()) {
            o.error = problem;
            return o;
        }
    }
    return o;
}

QString NameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("an empty name");
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Control)
            continue;
        // The name is shown with its control characters as "?": they would
        // act on the terminal.
        QString shown = name;
        for (QChar &d : shown) {
            if (d.category() == QChar::Other_Control)
                d = u'?';
        }
        return QStringLiteral("the name \"%1\" holds a control character (U+%2)")
            .arg(shown, QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    if (Lookup::CleanShopName(name).isEmpty())
        return QStringLiteral("the name \"%1\" is empty once its dots and blanks are taken away")
            .arg(name);
    return QString();
}

QStringList NamesFromInput(const QString &text)
{
    QStringList names;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            names << line;
    }
    return names;
}

QString Usage()
{
    return QStringLiteral(
        "Usage: lumora                       open the window\n"
        "       lumora --check [--json] [--sign-in] NAME...\n"
        "\n"
        "Looks up each shopkeeper name (旺旺名) on the Taobao marketplace as the window\n"
        "does, and prints the shop's nine facts, the score and the advice, and what each\n"
        "fact weighed. No window opens and no display is needed.\n"
        "\n"
        "  --check      look up the names that follow\n"
        "  --json       one JSON object a name (JSON Lines) instead of text\n"
        "  --sign-in    where the marketplace asks to sign in or to pass a check, open\n"
        "               its page in a window on the desktop, then go on\n"
        "  -            read further names from standard input, one a line\n"
        "  --help       show this help and end\n"
        "  --version    show the version and end\n"
        "\n"
        "Exit status: 0 when every name was read, 1 when a name was not found or could\n"
        "not be read (a wall of the marketplace among them), 2 when the command line is\n"
        "wrong or --sign-in has no desktop.\n"
        "See lumora(1) for the fields of --json.\n");
}

} // namespace CheckOptions
