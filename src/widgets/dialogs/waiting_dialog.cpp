#include "widgets/dialogs/waiting_dialog.h"

#include "utils/helpers/app_fonts.h"
#include "utils/helpers/my_custom_routes.h"

void showWaitingDialog(const QString &text)
{
    registerLoginFonts();
    navigatorKey()->push(dialogRoute(
        QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/widgets/dialogs/WaitingDialog.qml")),
        { { QStringLiteral("text"), text } }, false));
}
