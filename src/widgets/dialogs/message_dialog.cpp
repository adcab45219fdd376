#include "widgets/dialogs/message_dialog.h"

#include "utils/helpers/app_fonts.h"
#include "utils/helpers/my_custom_routes.h"

QCoro::Task<> showMessageDialog(QString text)
{
    registerLoginFonts();
    const RouteHandle dialog = navigatorKey()->push(dialogRoute(
        QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/widgets/dialogs/MessageDialog.qml")),
        { { QStringLiteral("text"), text } }, true));
    co_await dialog;
}
