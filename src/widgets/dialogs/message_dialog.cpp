#include "widgets/dialogs/message_dialog.h"

#include "utils/helpers/app_fonts.h"
#include "utils/helpers/my_custom_routes.h"

QCoro::Task<> showMessageDialog(QString text)
{
    registerLoginFonts();
    const RouteHandle dialog = navigatorKey()->push(dialogRoute(
        screenUrl(QmlScreen::messageDialog), { { QStringLiteral("text"), text } }, true));
    co_await dialog;
}
