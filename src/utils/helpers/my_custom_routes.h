#pragma once

#include "utils/helpers/screen_stack.h"

#include <QUrl>
#include <QVariantMap>

class QQmlComponent;

// The application's single screen stack (screen_stack.h), created on first use and never
// replaced; QML sees the same object as the singleton ScreenStack.
ScreenStack *navigatorKey();

// A plain screen: appears at once.
ScreenRoute pageRoute(const QUrl &page, const QVariantMap &properties = {});
ScreenRoute pageRoute(QQmlComponent *page, const QVariantMap &properties = {});
// A modal dialog, centred over a dimmed barrier, fading in and out.
ScreenRoute dialogRoute(
    const QUrl &dialog, const QVariantMap &properties = {}, bool barrierDismissible = true);
ScreenRoute dialogRoute(
    QQmlComponent *dialog, const QVariantMap &properties = {}, bool barrierDismissible = true);
// A screen that slides in from one full width to the right, linearly, over the screen beneath,
// which stays still; removal slides it back out to the right.
ScreenRoute myAnimatedRoute(const QUrl &page, const QVariantMap &properties = {});
ScreenRoute myAnimatedRoute(QQmlComponent *page, const QVariantMap &properties = {});
