#include "ui/views/home_page/home_page_controller.h"

#include "api/api_exchange.h"
#include "api/item/item_repository.h"
#include "connectivity/connectivity.h"
#include "log/debug_log.h"
#include "log/log_quote.h"
#include "metrics/kiosk_metrics.h"
#include "metrics/not_found_report.h"
#include "settings/settings_store.h"
#include "ui/providers/check_screen_state.h"
#include "ui/providers/language_provider.h"
#include "ui/views/home_page/lookup_notice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <chrono>

HomePageController::HomePageController(QObject *parent)
    : QObject(parent)
{
    // A customer who changes the language and walks away leaves it for the next one unless
    // the screen's return to its waiting look brings the default back; so a change away from
    // the default starts that wait as a scan does.
    connect(LanguageProvider::instance(), &LanguageProvider::currentLanguageChanged, this, [] {
        if (LanguageProvider::instance()->languageName() != SavedData::defaultLanguage)
            restartIdleTimer();
    });
}

void HomePageController::submit(const QString &code)
{
    // A scanner's empty read (a bare end key) or blanks: nothing was scanned, so nothing is
    // asked and the card stays as it is.
    if (code.trimmed().isEmpty())
        return;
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

void HomePageController::idleTimeChanged()
{
    if (idleTimer()->isActive())
        restartIdleTimer();
}

void HomePageController::returnToIdle()
{
    idleTimer()->stop();
    ++s_lastSubmission;
    CheckScreenState::instance()->setLookup(QString(), QString(), std::nullopt);
    LanguageProvider::instance()->returnToDefaultLanguage();
}

std::chrono::milliseconds HomePageController::scanWorstCase()
{
    return 2 * ApiTimeLimit::priceLookup + linkCheckLimit;
}

QCoro::Task<> HomePageController::lookUp(QString code)
{
    // Bounded, with a control character (the group separator of GS1 codes) as its visible
    // symbol, so that the line shows where it was.
    debugLog(QStringLiteral("barcode: ") + escapedForLog(code));
    KioskMetrics::countScan();
    const quint64 submission = ++s_lastSubmission;
    // From the next frame on the card shows this code being looked up, never the item before.
    CheckScreenState::instance()->startLookup(code);
    const QPointer<HomePageController> self(this);
    QElapsedTimer lookupTime;
    lookupTime.start();
    const ItemRepository::ScanOutcome outcome = co_await ItemRepository().lookUpScan(code);
    const ItemLookupResult &result = outcome.result;
    KioskMetrics::countLookup(result.outcome, std::chrono::nanoseconds(lookupTime.nsecsElapsed()));
    noteTokenState(result);
    // A failure without any link up is worded as such, not as a silent server.
    bool linkUp = true;
    if (needsLinkCheck(result))
        if (const std::optional<Connectivity::ConnectivityKinds> links
            = co_await Connectivity::checkConnectivity(linkCheckLimit))
            linkUp = Connectivity::hasUsableConnection(*links);
    if (submission == s_lastSubmission) {
        const LookupNotice notice = lookupNotice(result, linkUp);
        CheckScreenState::instance()->setService(serviceAfter(result, notice));
        CheckScreenState::instance()->setLookup(outcome.code, result.message, result.item,
            notice.kind, notice.text, notice.detail, outcome.pack);
        CheckScreenState::instance()->setNoticeDetailWords(notice.detailWords);
        restartIdleTimer();
    }
    // Off the outcome's frame, whose request is a zero-time timer started above: the report's
    // first use reads its file.
    if (result.outcome == LookupOutcome::NotFound)
        QTimer::singleShot(0, [code = outcome.code] { NotFoundReport::instance().note(code); });
    if (self)
        emit self->lookupFinished();
}
