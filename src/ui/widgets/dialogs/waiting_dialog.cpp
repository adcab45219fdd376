#include "ui/widgets/dialogs/waiting_dialog.h"

#include "style/app_fonts.h"
#include "ui/screen_stack/routes.h"

void showWaitingDialog(const QString &text)
{
    registerLoginFonts();
    ScreenStack::instance()->push(dialogRoute(
        screenUrl(QmlScreen::waitingDialog), { { QStringLiteral("text"), text } }, false));
}
