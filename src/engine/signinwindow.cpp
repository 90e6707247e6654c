// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#include "signinwindow.h"

#include "signinpage.h"
#include "snapshotscript.h"
#include "ui_signinwindow.h"

#include <QCloseEvent>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QWebEngineScript>

SignInWindow::SignInWindow(QWebEngineProfile *profile, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::SignInWindow>())
{
    ui->setupUi(this);
    m_ownTitle = windowTitle();
    m_page = new SignInPage(profile, this);
    ui->view->setPage(m_page);
    ui->view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->view, &QWidget::customContextMenuRequested, this, &SignInWindow::contextMenu);
    connect(m_page, &QWebEnginePage::urlChanged, this, &SignInWindow::showAddress);
    connect(m_page, &QWebEnginePage::loadFinished, this, &SignInWindow::loaded);
    setFocusProxy(ui->view);
    // Closed as a browser's tab is, as well as by the desktop's close button.
    auto *close = new QShortcut(QKeySequence::Close, this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

SignInWindow::~SignInWindow()
{
    // The page goes before its view, and both before the profile.
    ui->view->setPage(nullptr);
    delete m_page;
}

void SignInWindow::show(const QUrl &page)
{
    // As large as the marketplace's pages are laid out for, where the
    // screen has room for it.
    if (!isVisible()) {
        const QRect room = screen()->availableGeometry();
        resize(qMin(width(), room.width()), qMin(height(), room.height()));
        move(room.center() - rect().center());
    }
    showAddress(page);
    setWindowTitle(m_ownTitle);
    m_page->load(page);
    QWidget::show();
    raise();
    activateWindow();
    ui->view->setFocus(Qt::ActiveWindowFocusReason);
}

// The address as the person would type it, and the connection as it is: an
// https page that has loaded had its certificate checked (one that does not
// check out is refused), anything else travels in the open.
void SignInWindow::showAddress(const QUrl &address)
{
    ui->address->setText(address.toDisplayString());
    ui->address->setCursorPosition(0);
    const bool secure = address.scheme() == u"https";
    ui->connection->setText(secure ? QStringLiteral("安全连接") : QStringLiteral("连接不安全"));
    ui->connection->setAccessibleDescription(
        secure ? QStringLiteral("该页面通过加密连接传送，证书已验证")
               : QStringLiteral("该页面未加密，输入的内容可能被他人看到"));
}

// The page's title before the window's own, as a browser shows it, once the
// page has loaded. A load that failed or was refused leaves the page as it
// was.
void SignInWindow::loaded(bool ok)
{
    if (!ok)
        return;
    const QString title = m_page->title();
    setWindowTitle(title.isEmpty() ? m_ownTitle : title + QStringLiteral(" - ") + m_ownTitle);
    m_page->runJavaScript(
        Engine::SnapshotScript(), QWebEngineScript::ApplicationWorld,
        [this](const QVariant &result) { emit pageShown(Engine::ParseSnapshot(result)); });
}

// Only what a person needs in a form: no link opened elsewhere, no page
// saved, no source shown.
void SignInWindow::contextMenu(const QPoint &at)
{
    QMenu menu(this);
    const auto add = [&](const QString &text, QWebEnginePage::WebAction action) {
        QAction *item = menu.addAction(text);
        item->setEnabled(m_page->action(action)->isEnabled());
        connect(item, &QAction::triggered, m_page,
                [this, action] { m_page->triggerAction(action); });
    };
    add(QStringLiteral("撤销"), QWebEnginePage::Undo);
    add(QStringLiteral("重做"), QWebEnginePage::Redo);
    menu.addSeparator();
    add(QStringLiteral("剪切"), QWebEnginePage::Cut);
    add(QStringLiteral("复制"), QWebEnginePage::Copy);
    add(QStringLiteral("粘贴"), QWebEnginePage::Paste);
    menu.addSeparator();
    add(QStringLiteral("全选"), QWebEnginePage::SelectAll);
    menu.exec(ui->view->mapToGlobal(at));
}

void SignInWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}
