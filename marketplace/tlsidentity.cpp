// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "tlsidentity.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>

namespace {

TlsIdentity make()
{
    TlsIdentity identity;
    if (!QSslSocket::supportsSsl()) {
        identity.error = QStringLiteral("Qt has no TLS backend");
        return identity;
    }
    // One certificate for every host the marketplace plays, those of its pages'
    // weight too (PageWeight); valid for two days from now.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), QStringLiteral("-"), QStringLiteral("-out"),
                   QStringLiteral("-"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/O=lumora-marketplace/CN=taobao.com"),
                   QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:taobao.com,DNS:*.taobao.com,"
                                  "DNS:*.video.taobao.com,DNS:*.alicdn.com,DNS:*.mmstat.com")});
    if (!openssl.waitForFinished(20000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        identity.error = QStringLiteral("openssl req failed: ") + openssl.errorString() +
                         QLatin1Char(' ') + QString::fromLocal8Bit(openssl.readAllStandardError());
        return identity;
    }
    const QByteArray pem = openssl.readAllStandardOutput();
    static const QRegularExpression keyBlock(
        QStringLiteral("-----BEGIN PRIVATE KEY-----[^-]*-----END PRIVATE KEY-----"));
    const QString key = keyBlock.match(QString::fromLatin1(pem)).captured(0);
    identity.key = QSslKey(key.toLatin1(), QSsl::Ec, QSsl::Pem);
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    if (identity.key.isNull() || certificates.isEmpty()) {
        identity.error = QStringLiteral("openssl req gave no usable key and certificate");
        return identity;
    }
    identity.certificate = certificates.first();
    return identity;
}

} // namespace

QString TlsIdentity::pin() const
{
    if (!isValid())
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(certificate.publicKey().toDer(), QCryptographicHash::Sha256)
            .toBase64());
}

const TlsIdentity &TlsIdentity::get()
{
    static const TlsIdentity identity = make();
    return identity;
}
