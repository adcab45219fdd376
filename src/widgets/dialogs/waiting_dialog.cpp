#include "widgets/dialogs/waiting_dialog.h"

#include "utils/helpers/app_fonts.h"
#include "utils/helpers/my_custom_routes.h"

void showWaitingDialog(const QString &text)
{
    registerLoginFonts();
    navigatorKey()->push(dialogRoute(
        screenUrl(QmlScreen::waitingDialog), { { QStringLiteral("text"), text } }, false));
}
