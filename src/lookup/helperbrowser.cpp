// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "helperbrowser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <unistd.h>
#include <utility>

// What became of the browser engine's helper when it failed a lookup: silent
// unless asked for (QT_LOGGING_RULES="lumora.engine=true"), the diagnostic
// that a report of "浏览器组件缺失" or of lookups that fail at once needs.
Q_LOGGING_CATEGORY(lcEngine, "lumora.engine", QtCriticalMsg)

using namespace EngineProtocol;

QString HelperBrowser::helperFileName()
{
    return QStringLiteral("lumora-engine");
}

QStringList HelperBrowser::defaultFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/" LUMORA_ENGINE_RELATIVE_DIR))};
}

HelperBrowser::HelperBrowser(const QStringList &folders, QObject *parent)
    : Browser(parent), m_folders(folders)
{
    m_answer.setSingleShot(true);
    connect(&m_answer, &QTimer::timeout, this, [this] {
        qCWarning(lcEngine) << "the browser engine's helper stopped answering; it is ended";
        release(false);
    });
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleLimitMs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_pendingId == 0 && m_awaitedId == 0)
            release(true);
    });
}

HelperBrowser::~HelperBrowser()
{
    if (!m_process)
        return;
    m_process->disconnect(this);
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(kEndLimitMs))
        m_process->kill();
    m_process->waitForFinished(kEndLimitMs);
}

qint64 HelperBrowser::helperId() const
{
    return m_process ? m_process->processId() : 0;
}

bool HelperBrowser::start()
{
    QString program;
    for (const QString &folder : std::as_const(m_folders)) {
        const QString path = QDir(folder).filePath(helperFileName());
        if (QFileInfo::exists(path)) {
            program = path;
            break;
        }
    }
    if (program.isEmpty()) {
        if (!std::exchange(m_toldMissing, true))
            qCWarning(lcEngine).noquote() << QStringLiteral("%1 is in none of: %2")
                                                 .arg(helperFileName(), m_folders.join(u", "));
        return false;
    }
    m_process = new QProcess(this);
    m_process->setProgram(program);
    // Its log goes where the window's goes.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The engine needs no display: the pages are read, not shown.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The engine's sandbox cannot run as root; for anybody else it stays on,
    // whatever the environment says.
    if (geteuid() != 0)
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    m_process->setProcessEnvironment(environment);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &HelperBrowser::readMessages);
    connect(m_process, &QProcess::finished, this, [this] { helperEnded(false); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            helperEnded(true);
    });
    m_reader = Reader();
    m_ready = false;
    m_process->start();
    return m_process != nullptr;
}

void HelperBrowser::send(const Message &message)
{
    if (m_process)
        m_process->write(Encode(message));
}

// The page goes to the helper once it is ready and has answered the last
// stop (a helper that does not answer a stop may be stuck, and a page given
// to it would be lost with it). It then answers within the page limit, or
// it counts as stuck.
void HelperBrowser::sendPending()
{
    if (m_pendingId == 0 || m_pendingSent || !m_ready || m_awaitingStop)
        return;
    Message navigate;
    navigate.kind = Kind::Navigate;
    navigate.id = m_pendingId;
    navigate.address = m_pendingAddress;
    send(navigate);
    m_pendingSent = true;
    expectAnswer(m_pendingId, m_pageLimitMs + kAnswerGraceMs);
}

void HelperBrowser::Navigate(const QUrl &address)
{
    m_idle.stop();
    m_pendingId = ++m_id;
    m_pendingAddress = address;
    m_pendingSent = false;
    if (!m_process && !start()) {
        DocumentSnapshot missing;
        missing.engineMissing = true;
        reportLater(missing);
        return;
    }
    if (m_ready) {
        sendPending();
        return;
    }
    // A helper that does not get ready within the page limit is stuck.
    expectAnswer(m_pendingId, m_pageLimitMs + kAnswerGraceMs);
}

void HelperBrowser::Stop()
{
    const quint64 id = ++m_id;
    const bool sent = m_pendingId != 0 && m_pendingSent;
    m_pendingId = 0;
    if (m_process && m_ready && (sent || !m_awaitingStop)) {
        Message stop;
        stop.kind = Kind::Stop;
        stop.id = id;
        send(stop);
        expectAnswer(id, kAnswerGraceMs);
        m_awaitingStop = true;
    } else if (!m_awaitingStop) {
        m_answer.stop();
        m_awaitedId = 0;
    }
    idleFromNow();
}

void HelperBrowser::warmUp()
{
    if (!m_process)
        start();
    if (m_pendingId == 0)
        idleFromNow();
}

void HelperBrowser::setPageLimit(int milliseconds)
{
    m_pageLimitMs = milliseconds;
    if (!m_ready)
        return;
    Message limit;
    limit.kind = Kind::PageLimit;
    limit.milliseconds = milliseconds;
    send(limit);
}

void HelperBrowser::readMessages()
{
    if (!m_process)
        return;
    QList<Message> messages;
    if (!m_reader.feed(m_process->readAllStandardOutput(), &messages)) {
        qCWarning(lcEngine) << "the browser engine's helper said something unreadable; it is ended";
        release(false);
        return;
    }
    for (const Message &message : std::as_const(messages)) {
        handle(message);
        if (!m_process)
            return;
    }
}

void HelperBrowser::handle(const Message &message)
{
    switch (message.kind) {
    case Kind::Hello:
        if (message.version != kVersion) {
            qCWarning(lcEngine) << "the browser engine's helper speaks version" << message.version
                                << "of the protocol, not" << kVersion;
            // Another version's helper: as good as none.
            release(false, true);
            return;
        }
        m_ready = true;
        setPageLimit(m_pageLimitMs);
        sendPending();
        if (m_pendingId == 0 && m_awaitedId == 0)
            idleFromNow();
        return;
    case Kind::Complete:
    case Kind::Failed:
        if (message.id == m_awaitedId) {
            m_awaitedId = 0;
            m_answer.stop();
            if (std::exchange(m_awaitingStop, false))
                sendPending();
        }
        if (message.id == m_pendingId && m_pendingSent) {
            m_pendingId = 0;
            idleFromNow();
            DocumentSnapshot snapshot = message.snapshot;
            if (message.kind == Kind::Failed) {
                snapshot = DocumentSnapshot();
                snapshot.loadFailed = true;
            }
            const quint64 before = m_id;
            emit DocumentComplete(snapshot);
            // The lookup goes on from its handler or not at all: when it
            // asked for nothing, it is over, and the page may rest.
            if (m_id == before && m_ready) {
                Message rest;
                rest.kind = Kind::Rest;
                send(rest);
            }
        }
        return;
    case Kind::Gone:
        qCWarning(lcEngine).noquote() << "the browser engine's helper ends:" << message.reason;
        return;
    default:
        return; // the window's own messages never come back
    }
}

void HelperBrowser::helperEnded(bool couldNotStart)
{
    QProcess *process = m_process;
    if (!process)
        return;
    const bool crashed = !couldNotStart && process->exitStatus() == QProcess::CrashExit;
    if (couldNotStart)
        qCWarning(lcEngine).noquote()
            << "the browser engine's helper cannot be started:" << process->errorString();
    else if (crashed || m_pendingId != 0)
        qCWarning(lcEngine).noquote()
            << "the browser engine's helper has ended:"
            << (crashed ? QStringLiteral("crashed")
                        : QStringLiteral("exit code %1").arg(process->exitCode()));
    // A helper that ended before it was ready, of its own accord, is broken
    // as a whole (it cannot find its libraries, say); one that died on the
    // way cost the page it owed.
    const bool broken = couldNotStart || (!m_ready && !crashed);
    m_process = nullptr;
    m_ready = false;
    process->disconnect(this);
    process->deleteLater();
    m_answer.stop();
    m_awaitedId = 0;
    m_awaitingStop = false;
    m_idle.stop();
    settlePending(broken);
}

void HelperBrowser::settlePending(bool broken)
{
    if (m_pendingId == 0)
        return;
    if (!m_pendingSent && !broken && start()) {
        expectAnswer(m_pendingId, m_pageLimitMs + kAnswerGraceMs);
        return;
    }
    DocumentSnapshot failed;
    (broken || !m_pendingSent ? failed.engineMissing : failed.loadFailed) = true;
    reportLater(failed);
}

void HelperBrowser::release(bool gently, bool broken)
{
    QProcess *process = m_process;
    if (!process)
        return;
    m_process = nullptr;
    m_ready = false;
    m_answer.stop();
    m_awaitedId = 0;
    m_awaitingStop = false;
    m_idle.stop();
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
    } else {
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        if (gently) {
            // It ends once its input does; one that does not is killed.
            process->closeWriteChannel();
            QTimer::singleShot(kEndLimitMs, process, [process] { process->kill(); });
        } else {
            process->kill();
        }
    }
    settlePending(broken);
}

void HelperBrowser::reportLater(const DocumentSnapshot &snapshot)
{
    const quint64 id = m_pendingId;
    QMetaObject::invokeMethod(
        this,
        [this, id, snapshot] {
            if (id == 0 || m_pendingId != id)
                return;
            m_pendingId = 0;
            idleFromNow();
            emit DocumentComplete(snapshot);
        },
        Qt::QueuedConnection);
}

void HelperBrowser::expectAnswer(quint64 id, int milliseconds)
{
    m_awaitedId = id;
    m_answer.start(milliseconds);
}

void HelperBrowser::idleFromNow()
{
    if (m_process)
        m_idle.start();
}
