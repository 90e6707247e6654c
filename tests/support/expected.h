// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// The window's texts as the tests expect them: its status line, its messages
// and the labels of its facts, read from expected.json, the one place where
// the C++, Python and shell tests all take them from. Never the program's own
// constants: a wrong constant there must fail a test here.
#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace Expected {

inline const QJsonObject &all()
{
    static const QJsonObject texts = [] {
        QFile file(QStringLiteral(LUMORA_EXPECTED_TEXTS));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the tests' texts are missing: %s", LUMORA_EXPECTED_TEXTS);
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return texts;
}

inline QString text(const char *group, const char *name)
{
    const QString t = all()[QLatin1String(group)][QLatin1String(name)].toString();
    if (t.isEmpty())
        qFatal("the tests' texts have no %s.%s", group, name);
    return t;
}

// What the label beside a fact's control says, or the caption of a box.
inline QString label(const char *control)
{
    return text("labels", control);
}

inline const QString kReady = text("status", "ready");
inline const QString kSearching = text("status", "searching");
inline const QString kFetching = text("status", "fetching");
inline const QString kNoName = text("messages", "noName");
inline const QString kNotFound = text("messages", "notFound");
inline const QString kUnread = text("messages", "unread");
inline const QString kEngineMissing = text("messages", "engineMissing");
inline const QString kNoAdvice = text("messages", "noAdvice");
inline const QString kReadOnly = text("messages", "readOnly");
inline const QString kWall = text("messages", "wall");
inline const QString kPassingWall = text("status", "passingWall");

} // namespace Expected
