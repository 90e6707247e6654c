// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "checkoptions.h"

#include "lookup/linktests.h"
#include "lookup/lookupinput.h"

#include <QCommandLineParser>

namespace CheckOptions {

namespace {

// The options as they are written.
const QStringList kOwn = {QStringLiteral("--check"),   QStringLiteral("--json"),
                          QStringLiteral("--sign-in"), QStringLiteral("--help"),
                          QStringLiteral("-h"),        QStringLiteral("--version")};

// Qt's own options, which every Qt program takes (QGuiApplication,
// QApplication and the X11 platform): those that take a value, and those
// that do not. Qt reads them from the command line itself.
const QStringList kQtWithValue = {
    QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("geometry"),      QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),          QStringLiteral("qwindowtitle"),
    QStringLiteral("title"),         QStringLiteral("session"),
    QStringLiteral("style"),         QStringLiteral("stylesheet"),
    QStringLiteral("display"),       QStringLiteral("name"),
    QStringLiteral("visual"),        QStringLiteral("ncols"),
    QStringLiteral("cmap"),          QStringLiteral("im"),
    QStringLiteral("inputstyle"),
};
// Qt's options that take no value. They are registered as flags so that the parser passes them
// without taking the argument after them as a value: in "-reverse name", name stays an input.
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                              QStringLiteral("nograb"),  QStringLiteral("dograb"),
                              QStringLiteral("sync"),    QStringLiteral("testability")};

// The text with its control characters shown as "?": they would act on the
// terminal.
QString shown(QString text)
{
    // Every character of the category Other_Control becomes "?"; this covers line breaks, tabs and
    // the escape character. The text is taken by value, so the caller's string is left as it was:
    // "a\tb" is shown as "a?b".
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return text;
}

} // namespace

// Decides in a fixed order. A command line the parser refuses gives only an error. After that,
// --help wins over everything and --version over the rest. Only then are --check and the inputs
// weighed, so "--check --help" shows the help whatever the inputs are.
Options Parse(const QStringList &arguments)
{
    Options o;
    QCommandLineParser parser;
    // "-hx" is one option that is not Lumora's, not -h and -x.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption check(QStringLiteral("check"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption signIn(QStringLiteral("sign-in"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({check, json, signIn, help, version});
    // Each of Qt's value options takes the argument after it. In "-style fusion name", fusion goes
    // to the style and only name is positional; the single dash works because of the long-option
    // mode set above.
    for (const QString &name : kQtWithValue)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const QString &name : kQtFlags)
        parser.addOption(QCommandLineOption(name));
    // Options end at the first "--"; what follows it is inputs, whatever
    // they look like.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    // Only the first "--" splits. In "--check a -- -x -- b", the options are "--check a", and the
    // inputs after the split are "-x", "--" and "b".
    const QStringList options = end < 0 ? arguments : arguments.mid(0, end);
    const QStringList afterEnd = end < 0 ? QStringList() : arguments.mid(end + 1);
    // QCommandLineParser::parse skips its first argument as the program's name, which is why
    // "lumora" is put in front.
    if (!parser.parse(QStringList{QStringLiteral("lumora")} + options)) {
        // Named as it was written.
        const QStringList unknown = parser.unknownOptionNames();
        for (const QString &a : options) {
            // The option's name as the parser reports unknown ones: two dashes or one taken off,
            // and any "=value" cut off, so "--foo=1" gives "foo" and "-xy" gives "xy". A lone "-"
            // and arguments without a dash are never named here, and the first unknown option in
            // order is the one reported.
            const QString name = a.mid(a.startsWith(u"--") ? 2 : 1).section(u'=', 0, 0);
            if (a.startsWith(u'-') && a != u"-" && unknown.contains(name)) {
                o.error = QStringLiteral("unknown option %1").arg(shown(a));
                return o;
            }
        }
        // Otherwise a value is missing, after the last option: the one
        // before it would have taken it.
        o.error = QStringLiteral("option %1 needs a value").arg(shown(options.last()));
        return o;
    }
    if (parser.isSet(help)) {
        o.action = Options::Action::Help;
        return o;
    }
    if (parser.isSet(version)) {
        o.action = Options::Action::Version;
        return o;
    }
    // These are read even without --check, so that the window's case below can say which option is
    // out of place.
    o.json = parser.isSet(json);
    o.signIn = parser.isSet(signIn);
    // What is no option, in order; "-" before "--" is standard input, and
    // everything after it is an input.
    for (const QString &a : parser.positionalArguments()) {
        if (a == u"-")
            o.fromInput = true;
        else
            o.inputs << a;
    }
    o.inputs << afterEnd;
    // Without --check this is the window. The first misuse in this order is the one reported, so
    // "--json a b" names --json and not the two inputs. No input or one input is accepted, and the
    // window's input is not put through InputProblem here.
    if (!parser.isSet(check)) {
        if (o.json)
            o.error = QStringLiteral("--json goes with --check");
        else if (o.signIn)
            o.error = QStringLiteral("--sign-in goes with --check");
        else if (o.fromInput)
            o.error = QStringLiteral("names are read from standard input with --check");
        else if (o.inputs.size() > 1)
            o.error = QStringLiteral("the window looks up one name or link; quote a share text "
                                     "as one argument, or look several up with --check");
        return o;
    }
    o.action = Options::Action::Check;
    // A lone "-" passes, because its names are known only once standard input is read, and Main
    // checks them then.
    if (o.inputs.isEmpty() && !o.fromInput) {
        o.error = QStringLiteral("--check needs at least one name, or - to read names from "
                                 "standard input");
        return o;
    }
    // Each clean input sets o.error back to empty, so after the loop the error is empty. The first
    // faulty input ends the loop with its problem.
    for (const QString &input : std::as_const(o.inputs)) {
        o.error = InputProblem(input);
        if (!o.error.isEmpty())
            return o;
    }
    return o;
}

// The empty input is refused before it is recognised. For the rest, the kind that
// Lookup::RecogniseInput gives decides, and only a name goes on to the checks after the switch.
QString InputProblem(const QString &input)
{
    if (input.isEmpty())
        return QStringLiteral("an empty name");
    switch (Lookup::RecogniseInput(input).kind) {
    case Lookup::Input::Kind::Refused:
        return QStringLiteral("\"%1\" is not an address of the marketplace's pages (an item, a "
                              "shop, a rating page, or a short link of its app); nothing of it "
                              "is loaded")
            .arg(shown(input));
    case Lookup::Input::Kind::AppCode:
        return QStringLiteral("\"%1\" holds only a code of the marketplace's app (淘口令), which "
                              "opens in the app alone; give the item's link (分享, then 复制链接) "
                              "or the shop's 旺旺名")
            .arg(shown(input));
    case Lookup::Input::Kind::Tmall:
        return QStringLiteral("\"%1\" is an address of Tmall (tmall.com), whose shops and items "
                              "Lumora does not judge; give a link of the Taobao marketplace or the "
                              "shop's 旺旺名")
            .arg(shown(input));
    case Lookup::Input::Kind::Name:
        break;
    default:
        return QString(); // an address or a share text, blanks and line breaks and all
    }
    // The code point is written in at least four upper-case hex digits: a tab, 9, is written
    // "U+0009".
    for (const QChar c : input) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the name \"%1\" holds a control character (U+%2)")
                .arg(shown(input),
                     QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    if (Lookup::CleanShopName(input).isEmpty())
        return QStringLiteral("the name \"%1\" is empty once its dots and blanks are taken away")
            .arg(input);
    return QString();
}

// Splits on LF alone and drops one CR at the end of a line, then skips empty lines. "a\r\n\r\nb"
// gives "a\r", "\r" and "b", then "a", "" and "b", and so "a" and "b". A line of blanks is not
// empty and is kept.
QStringList InputsFromText(const QString &text)
{
    QStringList inputs;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            inputs << line;
    }
    return inputs;
}

// The exit statuses it lists, 0, 1 and 2, are Check's kAllRead, kSomeUnread and kUsage.
QString Usage()
{
    return QStringLiteral(
        "Usage: lumora [Qt's options] [INPUT]    open the window, and look INPUT up in it\n"
        "       lumora --check [--json] [--sign-in] INPUT...\n"
        "\n"
        "The window opens on INPUT, as a browser opens the address it is given, and\n"
        "looks it up; while a window of Lumora's is open, another start shows nothing.\n"
        "\n"
        "With --check, looks up each shop on the Taobao marketplace as the window\n"
        "does, and prints its nine facts, the score and the advice, and what each fact\n"
        "weighed. An INPUT is the shopkeeper's name (旺旺名), the address of an item's\n"
        "page, of a shop's front page or of its rating page, or the text the\n"
        "marketplace's app shares, with its short link. No window opens and no\n"
        "display is needed.\n"
        "\n"
        "  --check      look up the inputs that follow\n"
        "  --json       one JSON object an input (JSON Lines) instead of text\n"
        "  --sign-in    where the marketplace asks to sign in or to pass a check, open\n"
        "               its page in a window on the desktop, then go on\n"
        "  -            read further inputs from standard input, one a line\n"
        "  --help       show this help and end\n"
        "  --version    show the version and end\n"
        "\n"
        "Exit status: 0 when every input was read, 1 when one was not found, could not\n"
        "be read, led to an item that is gone or whose seller cannot be told, led to\n"
        "Tmall or stayed behind a wall, 2 when the command line is wrong (an input that\n"
        "is no name and no link of the marketplace: another site, Tmall, the app's code\n"
        "alone) or --sign-in has no desktop.\n"
        "See lumora(1) for the fields of --json.\n");
}

} // namespace CheckOptions
