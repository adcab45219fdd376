#include "views/home_page/home_page_controller.h"

#include "platform/debug_log.h"
#include "providers/global_providers/appearance_provider.h"
#include "repositories/item/repository/item_repository.h"
#include "utils/helpers/my_hive.h"

#include <QCoreApplication>
#include <QPointer>
#include <chrono>

HomePageController::HomePageController(QObject *parent)
    : QObject(parent)
{
}

void HomePageController::submit(const QString &code)
{
    restartIdleTimer();
    // The task runs on by itself; its end is announced by lookupFinished.
    lookUp(code);
}

QTimer *HomePageController::idleTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, timer, &HomePageController::returnToIdle);
    }
    return timer;
}

void HomePageController::restartIdleTimer()
{
    if (SavedData::idleSeconds > 0)
        idleTimer()->start(std::chrono::seconds(SavedData::idleSeconds));
    else
        idleTimer()->stop();
}

void HomePageController::returnToIdle()
{
    idleTimer()->stop();
    ++s_lastSubmission;
    AppearanceProvider::instance()->setItemModel(QString(), QString(), std::nullopt);
}

QCoro::Task<> HomePageController::lookUp(QString code)
{
    debugLog(QStringLiteral("barcode: ") + code);
    const quint64 submission = ++s_lastSubmission;
    const QPointer<HomePageController> self(this);
    const ItemLookupResult result = co_await ItemRepository().scanBarcode(code);
    if (submission == s_lastSubmission) {
        AppearanceProvider::instance()->setItemModel(code, result.message, result.item);
        restartIdleTimer();
    }
    if (self)
        emit self->lookupFinished();
}
