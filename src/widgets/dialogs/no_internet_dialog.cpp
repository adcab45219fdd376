#include "widgets/dialogs/no_internet_dialog.h"

#include "providers/language_provider.h"
#include "screen_stack/routes.h"
#include "utils/app_fonts.h"

bool hasUsableConnection(const Connectivity::ConnectivityKinds &kinds)
{
    using Kind = Connectivity::ConnectivityKind;
    return kinds.contains(Kind::wifi) || kinds.contains(Kind::mobile)
        || kinds.contains(Kind::ethernet);
}

QCoro::Task<bool> showNoInternetDialog()
{
    const Connectivity::ConnectivityKinds kinds = co_await Connectivity::checkConnectivity();
    if (hasUsableConnection(kinds))
        co_return true;
    registerLoginFonts();
    // The text is taken once: the dialog keeps the language it opened in.
    const QString text = LanguageProvider::instance()->noInternetConnection();
    ScreenStack::instance()->push(dialogRoute(
        screenUrl(QmlScreen::noInternetDialog), { { QStringLiteral("text"), text } }, true));
    co_return false;
}
