#include "ui/widgets/dialogs/no_internet_dialog.h"

#include "style/app_fonts.h"
#include "ui/screen_stack/routes.h"

#include <QCoreApplication>

QCoro::Task<bool> showNoInternetDialog()
{
    const Connectivity::ConnectivityKinds kinds = co_await Connectivity::checkConnectivity();
    if (Connectivity::hasUsableConnection(kinds))
        co_return true;
    registerLoginFonts();
    // The text is taken once: the dialog keeps the language it opened in.
    const QString text = QCoreApplication::translate("NoInternetDialog", "No internet connection");
    ScreenStack::instance()->push(dialogRoute(
        screenUrl(QmlScreen::noInternetDialog), { { QStringLiteral("text"), text } }, true));
    co_return false;
}
