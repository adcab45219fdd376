#include "window_close_hook.h"

#include "utils/helpers/expose_to_qml.h"
#include "utils/helpers/my_custom_routes.h"

WindowCloseHook *WindowCloseHook::instance()
{
    static auto *hook = new WindowCloseHook;
    return hook;
}

WindowCloseHook *WindowCloseHook::create(QQmlEngine *, QJSEngine *)
{
    return exposeToQml(instance());
}

bool WindowCloseHook::allowClose()
{
    return !m_handler || m_handler();
}

void WindowCloseHook::registerLoginScreen(QQuickItem *loginScreen)
{
    setHandler([screen = QPointer<QQuickItem>(loginScreen)] {
        if (screen)
            navigatorKey()->pop(true);
        return true;
    });
}
