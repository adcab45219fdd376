#include "ui/screen_stack/routes.h"

namespace
{
struct ScreenAddress {
    QmlScreen screen;
    const char *path; // in the module PriceChecker
};

constexpr ScreenAddress screenAddresses[] = {
    { QmlScreen::homePage, "views/home_page/HomePage.qml" },
    { QmlScreen::loginPage, "views/login_page/LoginPage.qml" },
    { QmlScreen::messageDialog, "widgets/dialogs/MessageDialog.qml" },
    { QmlScreen::waitingDialog, "widgets/dialogs/WaitingDialog.qml" },
    { QmlScreen::noInternetDialog, "widgets/dialogs/NoInternetDialog.qml" },
};
} // namespace

QUrl screenUrl(QmlScreen screen)
{
    for (const ScreenAddress &address : screenAddresses) {
        if (address.screen == screen)
            return QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/") + QLatin1String(address.path));
    }
    return {};
}

ScreenRoute dialogRoute(const QUrl &dialog, const QVariantMap &properties, bool barrierDismissible)
{
    ScreenRoute route = ScreenStack::pageRoute(dialog, properties);
    route.isDialog = true;
    route.barrierDismissible = barrierDismissible;
    route.transition = ScreenRoute::Transition::Fade;
    return route;
}

ScreenRoute slideInRoute(const QUrl &page, const QVariantMap &properties)
{
    ScreenRoute route = ScreenStack::pageRoute(page, properties);
    route.transition = ScreenRoute::Transition::SlideFromRight;
    return route;
}
