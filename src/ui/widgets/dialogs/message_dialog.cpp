#include "ui/widgets/dialogs/message_dialog.h"

#include "style/app_fonts.h"
#include "ui/screen_stack/routes.h"

QCoro::Task<> showMessageDialog(QString text)
{
    registerLoginFonts();
    const RouteHandle dialog = ScreenStack::instance()->push(dialogRoute(
        screenUrl(QmlScreen::messageDialog), { { QStringLiteral("text"), text } }, true));
    co_await dialog;
}
