#include "ui/window_close_hook.h"

#include "ui/expose_to_qml.h"
#include "ui/screen_stack/routes.h"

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
            ScreenStack::instance()->pop(true);
        return true;
    });
}
