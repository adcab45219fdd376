#include "widgets/dialogs/message_dialog.h"

#include "screen_stack/routes.h"
#include "utils/app_fonts.h"

QCoro::Task<> showMessageDialog(QString text)
{
    registerLoginFonts();
    const RouteHandle dialog = ScreenStack::instance()->push(dialogRoute(
        screenUrl(QmlScreen::messageDialog), { { QStringLiteral("text"), text } }, true));
    co_await dialog;
}
