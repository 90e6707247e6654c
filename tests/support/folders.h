// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
// Fresh, empty home, XDG and temporary folders for runs of the real program,
// and what changed in them between two moments.
#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace ProgramTest {

// One entry of a folder tree as far as "left something behind" goes: a folder
// counts by its existence (its time changes with every transient file), a
// file by its size and time, a link by its target.
struct Entry {
    QChar kind; // d, f, l or o
    qint64 size = 0;
    qint64 modified = 0;
    QString target;
    bool operator==(const Entry &o) const
    {
        return kind == o.kind && size == o.size && modified == o.modified && target == o.target;
    }
};
using Tree = QMap<QString, Entry>;            // "LABEL/relative/path"
using Roots = QList<QPair<QString, QString>>; // label, folder

Tree snapshot(const Roots &roots);

// What is new or changed in after, in path order; folders that only hold new
// entries are named through those entries.
QStringList differences(const Tree &before, const Tree &after);

// A work folder outside /tmp (which some runs replace with a folder of the
// program's own), and in it the folders a run of the program is given, each
// named by an environment variable.
class Folders {
public:
    // HOME, the XDG folders (the runtime folder among them) and TMPDIR.
    static const QStringList kAll;
    bool make(const QString &prefix, const QStringList &variables = kAll);
    QString workPath() const { return m_work->path(); }
    // A folder of the work folder, made with room for its owner alone.
    QString folder(const QString &name) const;
    // A folder handed to the program as variable, and watched.
    void give(const QString &variable);
    const Roots &roots() const { return m_roots; }
    const QProcessEnvironment &environment() const { return m_env; }
    QProcessEnvironment &environment() { return m_env; }
    // What a run of the real program is given besides these folders: the
    // marketplace listening on proxyPort as its proxy for every scheme (none
    // when 0), its https pages trusted as a browser trusts the real
    // marketplace's (the engine's switch QTWEBENGINE_CHROMIUM_FLAGS names its
    // key), the browser engine's sandbox off where it cannot run (as root),
    // and the run's mark, which every process it starts carries.
    QProcessEnvironment programEnvironment(quint16 proxyPort = 0) const;
    // Every program a desktop may start to open an address, as a recorder
    // of what it is asked to open, first on the run's PATH, and named by
    // BROWSER and DEFAULT_BROWSER; false when they cannot be written.
    bool recordOpeners();
    // What the recorders were asked to open, oldest first: "NAME ARGUMENTS".
    QStringList opened() const;
    // The program's single-instance mark in the runtime folder.
    QString lockFile() const
    {
        return m_env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/lumora.lock");
    }
    // The run's mark, as processesWith() looks for it.
    QString runMark() const { return QStringLiteral("LUMORA_TEST_RUN=") + workPath(); }

private:
    std::unique_ptr<QTemporaryDir> m_work;
    Roots m_roots;
    QProcessEnvironment m_env;
};

} // namespace ProgramTest
