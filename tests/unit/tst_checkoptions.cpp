// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "cli/checkoptions.h"

#include <QTest>

using namespace CheckOptions;

// Each data function fills rows for the slot of the same name, and QTest runs that slot once per
// row.
class TstCheckOptions : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void namesFromInput_data();
    void namesFromInput();
};

void TstCheckOptions::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>(
        "read"); // action|json|from input|names joined by "," ; or "error: ..."
    // Each row is a case name, the arguments as they follow the program name (none of them is the
    // program itself), and the expected reading.
    const auto row = [](const char *name, const QStringList &arguments, const QString &read) {
        QTest::newRow(name) << arguments << read;
    };
    // With no arguments the reading is the window with nothing to look up: no JSON, no standard
    // input and no names.
    row("no arguments: the window", {}, "window|0|0|");
    row("one name", {"--check", "sunny_bags"}, "check|0|0|sunny_bags");
    // Options and names may be interleaved: "a" comes before --json and --check and is still a
    // name, and a non-Latin name passes through as it is.
    row("names and JSON, in any order", {"a", "--json", "--check", QStringLiteral("小店")},
        QStringLiteral("check|1|0|a,小店"));
    row("names from standard input", {"--check", "-"}, "check|0|1|");
    // After --, every argument is a name, even one shaped like an option, so "-dash" and "--json"
    // are looked up and not parsed.
    row("a name after --", {"--check", "--", "-dash", "--json"}, "check|0|0|-dash,--json");
    // Arguments are read in order. An unknown option met before --help is reported as an error,
    // while rows that start with -h or --version pay no heed to what follows.
    row("an unknown option before --help", {"--check", "--bogus", "--help"},
        "error: unknown option --bogus");
    row("help", {"--help"}, "help|0|0|");
    row("help, short", {"-h", "--check"}, "help|0|0|");
    row("options after -- are names",
        {"--check", "--", "--", "--check", "--help", "-h", "--version", "-"},
        "check|0|0|--,--check,--help,-h,--version,-");
    row("names that end like an option are names",
        {"--check", "x--check", "x--json", "x--help", "a-h", "x--version", "a-", "x--"},
        "check|0|0|x--check,x--json,x--help,a-h,x--version,a-,x--");
    // U+3000 is neither trimmed nor refused, so a name made only of it stays a name. The
    // dots-and-blanks row below is refused instead.
    row("a full-width blank is a name", {"--check", QStringLiteral("\u3000")},
        QStringLiteral("check|0|0|\u3000"));
    row("version", {"--version", "--check"}, "version|0|0|");
    row("a tab and a full-width blank are no blanks of the window's",
        {"--check", QStringLiteral("a\u3000b")}, QStringLiteral("check|0|0|a\u3000b"));
    row("a long name", {"--check", QString(5000, u'店')},
        QStringLiteral("check|0|0|") + QString(5000, u'店'));
    // Bad input: nothing is looked up.
    row("an empty name", {"--check", ""}, "error: an empty name");
    // A bad name turns the whole command line into an error, so none of the other names is looked
    // up either.
    row("a name of dots and blanks", {"--check", " . "},
        "error: the name \" . \" is empty once its dots and blanks are taken away");
    // Inside the quoted name each control character shows as "?", and the first one's code point
    // is given, so the message holds no raw control character.
    row("a control character", {"--check", QStringLiteral("a\u001b[2Jb")},
        "error: the name \"a?[2Jb\" holds a control character (U+001B)");
    row("a tab", {"--check", "a\tb"}, "error: the name \"a?b\" holds a control character (U+0009)");
    row("an unknown option", {"--check", "a", "--csv"}, "error: unknown option --csv");
    // An option's name is whole: what only begins like one is unknown.
    for (const char *longer : {"--checked", "--jsonl", "--helpful", "-hx", "--versions", "---"})
        row(longer, {"--check", "a", longer},
            QStringLiteral("error: unknown option ") + QLatin1String(longer));
    row("a tab at the end", {"--check", "a\t"},
        "error: the name \"a?\" holds a control character (U+0009)");
    // --json has meaning only with --check, so on its own it is an error and is not ignored.
    row("--json without --check", {"--json", "a"}, "error: --json goes with --check");
    // The window: Qt's own options are Qt's, with their values; one name or
    // link is the window's to look up; anything else is refused before a
    // window opens.
    row("Qt's platform", {"-platform", "offscreen"}, "window|0|0|");
    row("Qt's style, right to left", {"-style", "fusion", "-reverse"}, "window|0|0|");
    row("a session manager's restore", {"-session", "1a2b3c_4d"}, "window|0|0|");
    row("Qt's options with = and two dashes, and X11's",
        {"-style=fusion", "--platform", "xcb", "-display", ":1", "-geometry", "600x400+0+0"},
        "window|0|0|");
    row("a name for the window", {"sunny_bags"}, "window|0|0|sunny_bags");
    row("a link beside Qt's options, its value no name",
        {"-platform", "xcb", "https://item.taobao.com/item.htm?id=1"},
        "window|0|0|https://item.taobao.com/item.htm?id=1");
    row("--help beside Qt's options", {"-platform", "xcb", "--help"}, "help|0|0|");
    row("--check after --: a name for the window", {"--", "--check"}, "window|0|0|--check");
    row("an unknown option without --check", {"--no-such-option"},
        "error: unknown option --no-such-option");
    row("an unknown option beside a name", {"sunny_bags", "-x"}, "error: unknown option -x");
    // A Qt option that needs a value but ends the list is an error and is not dropped quietly.
    row("Qt's option without its value", {"-style", "fusion", "-platform"},
        "error: option -platform needs a value");
    row("two names without --check", {"a", "b"},
        "error: the window looks up one name or link; quote a share text as one argument, or "
        "look several up with --check");
    row("standard input without --check", {"-"},
        "error: names are read from standard input with --check");
    row("--check without a name", {"--check", "--json"},
        "error: --check needs at least one name, or - to read names from standard input");
    // Addresses and share texts: blanks and line breaks are part of them.
    const QString share =
        QStringLiteral("【淘宝】https://m.tb.cn/h.5aBcDeF?tk=XyZ12 「T恤」\n点击链接");
    // A name may hold a line break: a share text is taken whole as one argument, and nothing in it
    // is split.
    row("a share text with a line break", {"--check", share}, QStringLiteral("check|0|0|") + share);
    row("an item's address and --sign-in",
        {"--check", "--sign-in", "https://item.taobao.com/item.htm?id=1"},
        "check|0|0|https://item.taobao.com/item.htm?id=1");
    row("--sign-in without --check", {"--sign-in"}, "error: --sign-in goes with --check");
    // Addresses are checked against the marketplace's own pages before anything is loaded, so
    // other hosts and other schemes are refused.
    row("another site's address", {"--check", "https://evil.example/item.htm?id=1"},
        "error: \"https://evil.example/item.htm?id=1\" is not an address of the marketplace's "
        "pages (an item, a shop, a rating page, or a short link of its app); nothing of it is "
        "loaded");
    row("another program's address, its control character shown",
        {"--check", "javascript:alert(1)\u001b"},
        "error: \"javascript:alert(1)?\" is not an address of the marketplace's pages (an item, a "
        "shop, a rating page, or a short link of its app); nothing of it is loaded");
}

// When Parse fills error, only the message is compared. Otherwise the reading is rebuilt as
// action|json|fromInput|names, and the flags print as 0 or 1.
void TstCheckOptions::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, read);
    const Options o = Parse(arguments);
    if (!o.error.isEmpty()) {
        QCOMPARE(QStringLiteral("error: ") + o.error, read);
        return;
    }
    // The array is indexed by int(o.action), so its order has to follow the action enumeration:
    // window, check, help, version.
    static const char *actions[] = {"window", "check", "help", "version"};
    QCOMPARE(QStringLiteral("%1|%2|%3|%4")
                 .arg(QLatin1String(actions[int(o.action)]))
                 .arg(o.json)
                 .arg(o.fromInput)
                 .arg(o.inputs.join(u',')),
             read);
}

// InputsFromText splits text from standard input into names, one name to a line.
void TstCheckOptions::namesFromInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one a line") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("blank lines skipped") << "\n\na\n\n\nb" << QStringList{"a", "b"};
    // The carriage return of a CR LF ending goes with the line end and does not stay in the name.
    QTest::newRow("CR LF line ends") << "a\r\nb\r\n" << QStringList{"a", "b"};
    // Only lines that are wholly empty are skipped. Blanks inside a name or around it are kept.
    QTest::newRow("blanks are part of a name") << " a b \n" << QStringList{" a b "};
    QTest::newRow("nothing") << "" << QStringList{};
}

void TstCheckOptions::namesFromInput()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(InputsFromText(text), names);
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object. The moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(TstCheckOptions)
#include "tst_checkoptions.moc"
