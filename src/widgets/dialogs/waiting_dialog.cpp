#include "widgets/dialogs/waiting_dialog.h"

#include "screen_stack/routes.h"
#include "utils/app_fonts.h"

void showWaitingDialog(const QString &text)
{
    registerLoginFonts();
    ScreenStack::instance()->push(dialogRoute(
        screenUrl(QmlScreen::waitingDialog), { { QStringLiteral("text"), text } }, false));
}
