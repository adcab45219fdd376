#include "utils/helpers/my_custom_routes.h"

namespace
{

ScreenRoute makeRoute(const QUrl &url, QQmlComponent *component, const QVariantMap &properties)
{
    ScreenRoute route;
    route.url = url;
    route.component = component;
    route.properties = properties;
    return route;
}

ScreenRoute asDialog(ScreenRoute route, bool barrierDismissible)
{
    route.isDialog = true;
    route.barrierDismissible = barrierDismissible;
    route.transition = ScreenRoute::Transition::Fade;
    return route;
}

ScreenRoute sliding(ScreenRoute route)
{
    route.transition = ScreenRoute::Transition::SlideFromRight;
    return route;
}

} // namespace

ScreenStack *navigatorKey()
{
    static auto *stack = new ScreenStack;
    return stack;
}

ScreenRoute pageRoute(const QUrl &page, const QVariantMap &properties)
{
    return makeRoute(page, nullptr, properties);
}

ScreenRoute pageRoute(QQmlComponent *page, const QVariantMap &properties)
{
    return makeRoute({}, page, properties);
}

ScreenRoute dialogRoute(const QUrl &dialog, const QVariantMap &properties, bool barrierDismissible)
{
    return asDialog(pageRoute(dialog, properties), barrierDismissible);
}

ScreenRoute dialogRoute(
    QQmlComponent *dialog, const QVariantMap &properties, bool barrierDismissible)
{
    return asDialog(pageRoute(dialog, properties), barrierDismissible);
}

ScreenRoute myAnimatedRoute(const QUrl &page, const QVariantMap &properties)
{
    return sliding(pageRoute(page, properties));
}

ScreenRoute myAnimatedRoute(QQmlComponent *page, const QVariantMap &properties)
{
    return sliding(pageRoute(page, properties));
}
