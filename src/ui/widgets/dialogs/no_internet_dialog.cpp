#include "ui/widgets/dialogs/no_internet_dialog.h"

#include "style/app_fonts.h"
#include "ui/providers/language_provider.h"
#include "ui/screen_stack/routes.h"

QCoro::Task<bool> showNoInternetDialog()
{
    const Connectivity::ConnectivityKinds kinds = co_await Connectivity::checkConnectivity();
    if (Connectivity::hasUsableConnection(kinds))
        co_return true;
    registerLoginFonts();
    // The text is taken once: the dialog keeps the language it opened in.
    const QString text = LanguageProvider::instance()->noInternetConnection();
    ScreenStack::instance()->push(dialogRoute(
        screenUrl(QmlScreen::noInternetDialog), { { QStringLiteral("text"), text } }, true));
    co_return false;
}
