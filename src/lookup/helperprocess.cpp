// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "helperprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>

#include <unistd.h>
#include <utility>

// The diagnostic that a report of "浏览器组件缺失", or of lookups that fail
// at once, needs.
Q_LOGGING_CATEGORY(lcEngine, "lumora.engine", QtCriticalMsg)

using namespace EngineProtocol;

QString HelperProcess::fileName()
{
    return QStringLiteral("lumora-engine");
}

QStringList HelperProcess::defaultFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/" LUMORA_ENGINE_RELATIVE_DIR))};
}

HelperProcess::HelperProcess(const QStringList &folders, Mode mode, QObject *parent)
    : QObject(parent), m_folders(folders), m_mode(mode)
{
}

HelperProcess::~HelperProcess()
{
    if (!m_process)
        return;
    m_process->disconnect(this);
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(kEndLimitMs))
        m_process->kill();
    m_process->waitForFinished(kEndLimitMs);
}

qint64 HelperProcess::processId() const
{
    return m_process ? m_process->processId() : 0;
}

namespace {

// Whether the browser engine would refuse to run: as root its sandbox cannot,
// and it runs without one only when told to.
bool sandboxRefused(const QProcessEnvironment &environment)
{
    return geteuid() == 0 && !environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")) &&
           !environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))
                .split(u' ')
                .contains(QStringLiteral("--no-sandbox"));
}

} // namespace

void HelperProcess::start()
{
    if (m_process)
        return;
    ++m_starts;
    QString program;
    for (const QString &folder : std::as_const(m_folders)) {
        const QString path = QDir(folder).filePath(fileName());
        if (QFileInfo::exists(path)) {
            program = path;
            break;
        }
    }
    if (program.isEmpty()) {
        if (!std::exchange(m_toldMissing, true))
            qCWarning(lcEngine).noquote()
                << QStringLiteral("%1 is in none of: %2").arg(fileName(), m_folders.join(u", "));
        neverStarted(Loss::Broken);
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (sandboxRefused(environment)) {
        qCWarning(lcEngine) << "the browser engine's sandbox cannot run as root, and "
                               "QTWEBENGINE_DISABLE_SANDBOX is not set";
        neverStarted(Loss::Sandboxed);
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(program);
    // Its log goes where the window's goes.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (m_mode == Mode::Hidden) {
        // The engine needs no display: the pages are read, not shown.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    } else {
        // The person's window goes on the program's own desktop.
        m_process->setArguments({QStringLiteral("--window")});
        if (!m_platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), m_platform);
    }
    // The engine's sandbox cannot run as root; for anybody else it stays on,
    // whatever the environment says.
    if (geteuid() != 0)
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    m_process->setProcessEnvironment(environment);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &HelperProcess::readMessages);
    connect(m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                // A helper that ended before it was ready, of its own accord,
                // is broken as a whole (it cannot find its libraries, say).
                const bool crashed = status == QProcess::CrashExit;
                if (crashed || exitCode != 0)
                    qCWarning(lcEngine).noquote()
                        << "the browser engine's helper has ended:"
                        << (crashed ? QStringLiteral("crashed")
                                    : QStringLiteral("exit code %1").arg(exitCode));
                gone(!m_helloHeard && !crashed ? Loss::Broken : Loss::Ended, Ending::Gently);
            });
    // Not from within start(): its caller hears of it once it has returned.
    connect(
        m_process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                gone(Loss::Broken, Ending::Gently);
        },
        Qt::QueuedConnection);
    m_reader = Reader();
    m_helloHeard = false;
    m_process->start();
}

void HelperProcess::neverStarted(Loss loss)
{
    const quint64 start = m_starts;
    QMetaObject::invokeMethod(
        this,
        [this, start, loss] {
            if (m_starts == start && !m_process)
                emit ended(loss);
        },
        Qt::QueuedConnection);
}

void HelperProcess::send(const Message &message)
{
    if (m_process)
        m_process->write(Encode(message));
}

void HelperProcess::readMessages()
{
    QList<Message> messages;
    if (!m_reader.feed(m_process->readAllStandardOutput(), &messages)) {
        qCWarning(lcEngine) << "the browser engine's helper said something unreadable; it is ended";
        gone(Loss::Ended, Ending::AtOnce);
        return;
    }
    for (const Message &message : std::as_const(messages)) {
        if (message.kind == Kind::Hello) {
            if (message.version != kVersion) {
                qCWarning(lcEngine) << "the browser engine's helper speaks version"
                                    << message.version << "of the protocol, not" << kVersion;
                // Another version's helper: as good as none.
                gone(Loss::Broken, Ending::AtOnce);
                return;
            }
            m_helloHeard = true;
        } else if (message.kind == Kind::Leaving) {
            qCWarning(lcEngine).noquote() << "the browser engine's helper ends:" << message.reason;
        }
        const QProcess *before = m_process;
        emit received(message);
        // The receiver may have let this helper go, or started another.
        if (m_process != before)
            return;
    }
}

void HelperProcess::end(Ending how)
{
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
    } else {
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        if (how == Ending::Gently) {
            // It ends once its input does; one that does not is killed.
            process->closeWriteChannel();
            QTimer::singleShot(kEndLimitMs, process, [process] { process->kill(); });
        } else {
            process->kill();
        }
    }
}

void HelperProcess::gone(Loss loss, Ending how)
{
    if (!m_process)
        return;
    end(how);
    emit ended(loss);
}
