// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "signinpage.h"

#include "protocol/marketplacesite.h"

#include <QMessageBox>
#include <QWebEngineSettings>

namespace {

QString boxTitle(const QUrl &origin)
{
    return QStringLiteral("来自 %1 的消息").arg(origin.host());
}

} // namespace

SignInPage::SignInPage(QWebEngineProfile *profile, QWidget *window)
    : SealedPage(profile, window), m_window(window)
{
    // The person's page takes the keyboard where it asks for it (the first
    // field of a log-in form).
    settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
}

void SignInPage::javaScriptAlert(const QUrl &origin, const QString &message)
{
    QMessageBox box(QMessageBox::Information, boxTitle(origin), message, QMessageBox::Ok, m_window);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool SignInPage::javaScriptConfirm(const QUrl &origin, const QString &message)
{
    QMessageBox box(QMessageBox::Question, boxTitle(origin), message,
                    QMessageBox::Ok | QMessageBox::Cancel, m_window);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

bool SignInPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Never another program's scheme, in any frame.
    if (!MarketplaceSite::IsWebAddress(url))
        return false;
    // A frame of the page may come from the marketplace's partners (its
    // pictures, its check); the page itself stays on the marketplace.
    return !isMainFrame || MarketplaceSite::IsMarketplaceHost(url.host());
}
