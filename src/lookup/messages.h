// SPDX-FileCopyrightText: 2026 the Lumora developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What the window says to the user during a lookup and of its commands,
// spelled exactly, in one place for the program and its tests.
namespace Messages {

inline const QString kReady = QStringLiteral("准备就绪");
inline const QString kSearching = QStringLiteral("正在淘宝服务器上搜索该店铺...");
inline const QString kFetching = QStringLiteral("正在获取店铺信用信息......");
// A lookup that starts from a link: the short link, the item's page, the
// shop's front page.
inline const QString kOpeningShare = QStringLiteral("正在打开淘宝分享链接...");
inline const QString kOpeningItem = QStringLiteral("正在从宝贝页面查找店铺...");
inline const QString kOpeningShop = QStringLiteral("正在打开店铺首页...");
// While the person signs in, or passes a check, in the marketplace's page.
inline const QString kPassingWall = QStringLiteral("请在淘宝页面上登录或验证...");
inline const QString kNoName = QStringLiteral("请输入店铺名!");
inline const QString kNotFound =
    QStringLiteral("您所查询的店铺不存在，请注意查询请输入旺旺名，不是对方起的名！");
inline const QString kUnread = QStringLiteral("无法读取该店铺的信息，请稍后再试！");
inline const QString kItemGone =
    QStringLiteral("该宝贝已下架或已不存在，无法从它找到店铺，请换一个宝贝链接或输入旺旺名！");
inline const QString kNotMarketplace = QStringLiteral(
    "这不是淘宝网的链接，本软件只打开淘宝网的页面！请粘贴淘宝的宝贝链接、店铺链接或分享文字，"
    "或输入旺旺名。");
// A link that cannot lead to the one shop it is about: an item's page that
// does not say who sells the item, a seller whose shop cannot be found, the
// app's code without a link, a page of Tmall.
inline const QString kSellerUnknown =
    QStringLiteral("无法从该宝贝页面确定是哪家店铺在卖这件宝贝，为免鉴定错店铺，本软件不作鉴定。"
                   "请输入卖家店铺的旺旺名！");
inline const QString kSellerNotFound =
    QStringLiteral("找不到该宝贝卖家“%1”的店铺，无法鉴定。请确认卖家的旺旺名后再查询！");
inline const QString kAppCode =
    QStringLiteral("这是淘宝App的淘口令，只能在手机淘宝App里打开，本软件无法用它查询。"
                   "请在App里点“分享”，再点“复制链接”，把链接粘贴到这里；或输入店铺的旺旺名！");
inline const QString kTmall = QStringLiteral(
    "本软件不支持天猫（tmall.com）的宝贝和店铺，只能鉴定淘宝网的店铺。请粘贴淘宝网的链接，"
    "或输入旺旺名！");
inline const QString kEngineMissing =
    QStringLiteral("本软件的浏览器组件缺失或无法加载，无法查询店铺，请重新安装本软件！");
// As root the browser engine's sandbox cannot run, and the engine refuses to
// run without it unless told to.
inline const QString kEngineSandboxed = QStringLiteral(
    "本软件的浏览器组件无法在沙箱中运行：以 root（超级用户）身份运行时，浏览器组件的沙箱无法启动，"
    "无法查询店铺。请以普通用户身份运行本软件；若确需以 root 运行，请设置环境变量 "
    "QTWEBENGINE_DISABLE_SANDBOX=1 后再运行。");
// The marketplace wants the person to sign in, or to prove that it is a
// person, before it shows the shop: the question, and its buttons.
inline const QString kWallTitle = QStringLiteral("淘宝要求登录");
inline const QString kWall = QStringLiteral("淘宝要求先登录或通过安全验证，才显示该店铺的信息。");
inline const QString kWallQuestion =
    QStringLiteral("要打开淘宝的页面，在那里登录或完成验证吗？登录只在本次运行中有效，"
                   "退出本软件即清除。");
inline const QString kOpenWall = QStringLiteral("打开淘宝页面");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kNoAdvice = QStringLiteral("暂无建议.");
inline const QString kReadOnly = QStringLiteral("本项严禁修改！");

} // namespace Messages
