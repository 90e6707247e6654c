// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "snapshotscript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Engine {

// The script is one self-invoking function whose value is a single JSON string, so one script run
// returns every field; ParseSnapshot reads it back by the one-letter keys b, u, x, h, t, p and f.
QString SnapshotScript()
{
    // Where a property is not a string, the href attribute or textContent stands in, and an
    // iframe's src falls back to empty, so each array keeps one entry per element, in document
    // order.
    return QStringLiteral(R"JS((function () {
  var d = document, b = d.body, l = d.links, a = d.getElementsByTagName('A');
  var h = new Array(l.length), t = new Array(a.length), i, e, v;
  for (i = 0; i < l.length; i++) {
    v = l[i].href;
    h[i] = typeof v === 'string' ? v : String(l[i].getAttribute('href') || '');
  }
  for (i = 0; i < a.length; i++) {
    e = a[i];
    v = e.innerText;
    t[i] = typeof v === 'string' ? v : String(e.textContent || '');
  }
  var x = b ? b.innerText : '';
  var fr = d.getElementsByTagName('IFRAME'), f = new Array(fr.length);
  for (i = 0; i < fr.length; i++) {
    v = fr[i].src;
    f[i] = typeof v === 'string' ? v : '';
  }
  var p = !!d.querySelector('input[type=password]');
  return JSON.stringify({b: !!b, u: String(d.URL), x: typeof x === 'string' ? x : '', h: h, t: t,
                         p: p, f: f});
})())JS");
}

namespace {

// Only LF is looked at, so a text that already holds CR LF comes out as CR CR LF.
QString crlf(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// A value that is not an array gives an empty list, and an element that is not a string gives an
// empty string.
QStringList strings(const QJsonValue &value, bool lineBreaks)
{
    const QJsonArray array = value.toArray();
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &v : array)
        list.append(lineBreaks ? crlf(v.toString()) : v.toString());
    return list;
}

} // namespace

// A result that is not a string, or JSON that is not an object, leaves hasDocument false and every
// field at its default; any parsed object marks the document present, even with keys missing.
DocumentSnapshot ParseSnapshot(const QVariant &result)
{
    DocumentSnapshot s;
    const QString json = result.toString();
    if (json.isEmpty())
        return s;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return s;
    const QJsonObject o = doc.object();
    s.hasDocument = true;
    s.hasBody = o.value(QLatin1String("b")).toBool();
    s.address = QUrl(o.value(QLatin1String("u")).toString());
    s.bodyText = crlf(o.value(QLatin1String("x")).toString());
    s.linkHrefs = strings(o.value(QLatin1String("h")), false);
    s.anchorTexts = strings(o.value(QLatin1String("t")), true);
    s.hasPasswordField = o.value(QLatin1String("p")).toBool();
    s.frameAddresses = strings(o.value(QLatin1String("f")), false);
    return s;
}

} // namespace Engine
