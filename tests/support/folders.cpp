// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "folders.h"

#include "marketplace/marketplace.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <unistd.h>

namespace ProgramTest {

Tree snapshot(const Roots &roots)
{
    Tree tree;
    for (const auto &[label, root] : roots) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            Entry e;
            if (info.isSymLink()) {
                e.kind = u'l';
                e.target = info.symLinkTarget();
            } else if (info.isDir()) {
                e.kind = u'd';
            } else if (info.isFile()) {
                e.kind = u'f';
                e.size = info.size();
                e.modified = info.lastModified().toMSecsSinceEpoch();
            } else {
                e.kind = u'o';
            }
            tree.insert(label + path.mid(root.size()), e);
        }
    }
    return tree;
}

static QString describe(const QString &path, const Entry &e)
{
    switch (e.kind.unicode()) {
    case 'd':
        return path + QStringLiteral("/ (folder)");
    case 'l':
        return path + QStringLiteral(" -> ") + e.target;
    case 'f':
        return path + QStringLiteral(" (%1 bytes)").arg(e.size);
    default:
        return path + QStringLiteral(" (socket, pipe or device)");
    }
}

QStringList differences(const Tree &before, const Tree &after)
{
    QStringList out;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend()) {
            const bool folderWithNews = it->kind == u'd' && std::next(it) != after.cend() &&
                                        std::next(it).key().startsWith(it.key() + u'/');
            if (!folderWithNews)
                out << QStringLiteral("appeared: ") + describe(it.key(), *it);
        } else if (!(*old == *it)) {
            out << QStringLiteral("changed: ") + describe(it.key(), *it);
        }
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            out << QStringLiteral("vanished: ") + describe(it.key(), *it);
    }
    return out;
}

const QStringList Folders::kAll = {QStringLiteral("HOME"),
                                   QStringLiteral("XDG_CACHE_HOME"),
                                   QStringLiteral("XDG_CONFIG_HOME"),
                                   QStringLiteral("XDG_DATA_HOME"),
                                   QStringLiteral("XDG_STATE_HOME"),
                                   QStringLiteral("TMPDIR"),
                                   QStringLiteral("XDG_RUNTIME_DIR")};

bool Folders::make(const QString &prefix, const QStringList &variables)
{
    QString base = QStringLiteral("/var/tmp");
    if (!QFileInfo(base).isWritable())
        base = QDir::currentPath();
    m_work = std::make_unique<QTemporaryDir>(base + u'/' + prefix + QStringLiteral("-XXXXXX"));
    if (!m_work->isValid())
        return false;
    m_env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    m_env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    for (const QString &variable : variables)
        give(variable);
    return true;
}

QString Folders::folder(const QString &name) const
{
    const QString path = m_work->filePath(name);
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool Folders::recordOpeners()
{
    const QString bin = folder(QStringLiteral("recorders"));
    const QStringList openers =
        QStringLiteral("xdg-open gio kde-open kde-open5 gnome-open exo-open kfmclient "
                       "sensible-browser x-www-browser www-browser firefox chromium "
                       "google-chrome opera mozilla browser-recorder")
            .split(u' ');
    for (const QString &name : openers) {
        QFile script(bin + u'/' + name);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // Into a file of the test's, outside the watched folders.
        script.write("#!/bin/sh\nprintf '%s %s\\n' \"${0##*/}\" \"$*\" >> '" +
                     QFile::encodeName(workPath()) + "/opened.txt'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_env.insert(QStringLiteral("PATH"), bin + u':' + m_env.value(QStringLiteral("PATH")));
    m_env.insert(QStringLiteral("BROWSER"), bin + QStringLiteral("/browser-recorder"));
    m_env.insert(QStringLiteral("DEFAULT_BROWSER"), bin + QStringLiteral("/browser-recorder"));
    return true;
}

QStringList Folders::opened() const
{
    QFile f(workPath() + QStringLiteral("/opened.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void Folders::give(const QString &variable)
{
    m_roots << qMakePair(variable, folder(variable.toLower()));
    m_env.insert(variable, m_roots.last().second);
}

QProcessEnvironment Folders::programEnvironment(quint16 proxyPort) const
{
    QProcessEnvironment env = m_env;
    if (proxyPort != 0) {
        const QString proxy = QStringLiteral("http://127.0.0.1:%1").arg(proxyPort);
        env.insert(QStringLiteral("http_proxy"), proxy);
        env.insert(QStringLiteral("https_proxy"), proxy);
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                   QStringLiteral("--ignore-certificate-errors-spki-list=") +
                       Marketplace::tlsPin());
    }
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("LUMORA_TEST_RUN"), workPath());
    // What the program is to log, as the test was asked.
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        env.insert(QStringLiteral("QT_LOGGING_RULES"), qEnvironmentVariable("QT_LOGGING_RULES"));
    return env;
}

} // namespace ProgramTest
