#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The submit sequence of the price check screen: log the code, look it up, word a failure
// (lookup_notice.h; a network failure asks whether any link is up), hand the outcome to
// AppearanceProvider, then tell the screen so that it takes the input focus back.
//
// Lookups may overlap when codes come faster than replies. Only the outcome of the code
// submitted last (by any price check screen of the process) is stored: a reply for an older
// code that arrives later is dropped, so a customer never sees the price of an earlier item.
class HomePageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HomePageController(QObject *parent = nullptr);

    // Starts the lookup of code and returns at once; lookupFinished follows.
    Q_INVOKABLE void submit(const QString &code);

signals:
    // After every lookup, whether its outcome was stored or dropped.
    void lookupFinished();

private:
    QCoro::Task<> lookUp(QString code);

    // Number of the latest submission in the process.
    static inline quint64 s_lastSubmission = 0;
};
