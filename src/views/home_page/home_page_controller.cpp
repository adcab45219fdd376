#include "views/home_page/home_page_controller.h"

#include "platform/debug_log.h"
#include "providers/global_providers/appearance_provider.h"
#include "repositories/item/repository/item_repository.h"
#include "views/home_page/lookup_notice.h"
#include "widgets/dialogs/no_internet_dialog.h"

#include <QPointer>

HomePageController::HomePageController(QObject *parent)
    : QObject(parent)
{
}

void HomePageController::submit(const QString &code)
{
    // The task runs on by itself; its end is announced by lookupFinished.
    lookUp(code);
}

QCoro::Task<> HomePageController::lookUp(QString code)
{
    debugLog(QStringLiteral("barcode: ") + code);
    const quint64 submission = ++s_lastSubmission;
    const QPointer<HomePageController> self(this);
    const ItemLookupResult result = co_await ItemRepository().scanBarcode(code);
    noteTokenState(result);
    // A failure without any link up is worded as such, not as a silent server.
    bool linkUp = true;
    if (needsLinkCheck(result))
        linkUp = hasUsableConnection(co_await Connectivity::checkConnectivity());
    if (submission == s_lastSubmission) {
        const LookupNotice notice = lookupNotice(result, linkUp);
        AppearanceProvider::instance()->setItemModel(
            code, result.message, result.item, notice.kind, notice.text, notice.detail);
    }
    if (self)
        emit self->lookupFinished();
}
