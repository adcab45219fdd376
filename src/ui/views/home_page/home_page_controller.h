#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

// The submit sequence of the price check screen: log the code, look it up, word a failure
// (lookup_notice.h; a network failure asks whether any link is up), hand the outcome to
// CheckScreenState, then tell the screen so that it takes the input focus back.
//
// Lookups may overlap when codes come faster than replies. Only the outcome of the code
// submitted last (by any price check screen of the process) is stored: a reply for an older
// code that arrives later is dropped, so a customer never sees the price of an earlier item.
//
// When no code has come for SavedData::idleSeconds after a scan, the screen returns to its
// waiting look, so that the next customer does not find the last one's item; a lookup still
// under way then is dropped too. One single-shot timer for the process, started again by each
// code and each stored outcome: a kiosk that waits runs nothing.
class HomePageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    // How long a failed lookup waits for the OS to say whether a link is up, which words the
    // failure; without an answer by then it is worded as a silent server.
    static constexpr std::chrono::milliseconds linkCheckLimit { 2000 };

    // The longest a scan waits for its outcome on screen: two lookups (a UPC-A or 0-led EAN-13
    // not found is asked for once more in the other form), each within
    // ApiTimeLimit::priceLookup, and the link check.
    static std::chrono::milliseconds scanWorstCase();

    explicit HomePageController(QObject *parent = nullptr);

    // Starts the lookup of code and returns at once; lookupFinished follows.
    Q_INVOKABLE void submit(const QString &code);

    // Back to the waiting look now: no item, no message, no code; lookups under way are
    // dropped. What the idle timer does when it runs out.
    static void returnToIdle();
    // The idle timer (a child of the application), for tests to look at.
    static QTimer *idleTimer();

signals:
    // After every lookup, whether its outcome was stored or dropped.
    void lookupFinished();

private:
    QCoro::Task<> lookUp(QString code);
    // Starts the wait for the return to idle anew, for the time saved in the settings.
    static void restartIdleTimer();

    // Number of the latest submission in the process.
    static inline quint64 s_lastSubmission = 0;
};
