#include "utils/helpers/my_custom_routes.h"

QUrl screenUrl(QmlScreen screen)
{
    const char *path = "";
    switch (screen) {
    case QmlScreen::homePage:
        path = "views/home_page/HomePage.qml";
        break;
    case QmlScreen::messageDialog:
        path = "widgets/dialogs/MessageDialog.qml";
        break;
    case QmlScreen::waitingDialog:
        path = "widgets/dialogs/WaitingDialog.qml";
        break;
    case QmlScreen::noInternetDialog:
        path = "widgets/dialogs/NoInternetDialog.qml";
        break;
    }
    return QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/") + QLatin1String(path));
}

ScreenRoute pageRoute(const QUrl &page, const QVariantMap &properties)
{
    return ScreenStack::pageRoute(page, properties);
}

ScreenRoute dialogRoute(const QUrl &dialog, const QVariantMap &properties, bool barrierDismissible)
{
    ScreenRoute route = pageRoute(dialog, properties);
    route.isDialog = true;
    route.barrierDismissible = barrierDismissible;
    route.transition = ScreenRoute::Transition::Fade;
    return route;
}

ScreenRoute myAnimatedRoute(const QUrl &page, const QVariantMap &properties)
{
    ScreenRoute route = pageRoute(page, properties);
    route.transition = ScreenRoute::Transition::SlideFromRight;
    return route;
}
