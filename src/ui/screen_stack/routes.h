#pragma once

#include "ui/screen_stack/screen_stack.h"

#include <QUrl>
#include <QVariantMap>

// The QML files that C++ puts on the screen stack. Their addresses live in one table
// (screenUrl), so that a moved file is mended in one place and its test names it.
enum class QmlScreen { homePage, loginPage, messageDialog, waitingDialog, noInternetDialog };
QUrl screenUrl(QmlScreen screen);

// A modal dialog, centred over a dimmed barrier, fading in and out.
ScreenRoute dialogRoute(
    const QUrl &dialog, const QVariantMap &properties = {}, bool barrierDismissible = true);
// A screen that slides in from one full width to the right, linearly, over the screen beneath,
// which stays still; removal slides it back out to the right.
ScreenRoute slideInRoute(const QUrl &page, const QVariantMap &properties = {});
