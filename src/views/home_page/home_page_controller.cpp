#include "views/home_page/home_page_controller.h"

#include "metrics/kiosk_metrics.h"
#include "platform/debug_log.h"
#include "providers/global_providers/appearance_provider.h"
#include "repositories/item/repository/item_repository.h"

#include <QElapsedTimer>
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
    KioskMetrics::countScan();
    const quint64 submission = ++s_lastSubmission;
    const QPointer<HomePageController> self(this);
    QElapsedTimer lookupTime;
    lookupTime.start();
    const ItemLookupResult result = co_await ItemRepository().scanBarcode(code);
    KioskMetrics::countLookup(result.outcome, std::chrono::nanoseconds(lookupTime.nsecsElapsed()));
    if (submission == s_lastSubmission) {
        AppearanceProvider::instance()->setItemModel(code, result.message, result.item);
    }
    if (self)
        emit self->lookupFinished();
}
