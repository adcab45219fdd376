#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class LanguageProviderActions;

// Every text the interface shows, in the current language: 0 English, 2 Uzbek, any other code
// Russian. One process-wide holder (instance()), which QML sees as the singleton
// LanguageProvider; every text is a property that follows currentLanguage.
class LanguageProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_EXTENDED(LanguageProviderActions)
    Q_PROPERTY(Language currentLanguage READ currentLanguageForQml NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString allRightsReserved READ allRightsReserved NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString heyLetUsStart READ heyLetUsStart NOTIFY currentLanguageChanged)
    Q_PROPERTY(
        QString enterYourDetailsBelow READ enterYourDetailsBelow NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString orgId READ orgId NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString login READ login NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString password READ password NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString forgotYourPassword READ forgotYourPassword NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString doNotHaveAnAccount READ doNotHaveAnAccount NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString signUp READ signUp NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString here READ here NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString selectBranch READ selectBranch NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString branch READ branch NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString next READ next NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString loginWaitingDialogMessage READ loginWaitingDialogMessage NOTIFY
            currentLanguageChanged)
    Q_PROPERTY(QString wrongPasswordOrNotRegisteredYet READ wrongPasswordOrNotRegisteredYet NOTIFY
            currentLanguageChanged)
    Q_PROPERTY(QString unknownError READ unknownError NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString gettingData READ gettingData NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString noInternetConnection READ noInternetConnection NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString priceCheck READ priceCheck NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString priceCheckSubTitle READ priceCheckSubTitle NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString barcode READ barcode NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString itemNotFound READ itemNotFound NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString packWeight READ packWeight NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString kilogram READ kilogram NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString packPrice READ packPrice NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString priceServerDoesNotAnswer READ priceServerDoesNotAnswer NOTIFY
            currentLanguageChanged)
    Q_PROPERTY(QString priceCannotBeShown READ priceCannotBeShown NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString deviceMustBeSignedInAgain READ deviceMustBeSignedInAgain NOTIFY
            currentLanguageChanged)
    Q_PROPERTY(QString lookingUpPrice READ lookingUpPrice NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString serverIsSlow READ serverIsSlow NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString askStaff READ askStaff NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString perKilogram READ perKilogram NOTIFY currentLanguageChanged)

public:
    // The language codes as QML compares them (LanguageProvider.Uzbek).
    enum Language { English = 0, Russian = 1, Uzbek = 2 };
    Q_ENUM(Language)

    // Not default-constructible, so that QML uses create() and shares instance().
    explicit LanguageProvider(qint64 code, QObject *parent = nullptr);

    // Created on first use with the code of SavedData.language at that moment.
    static LanguageProvider *instance();
    static LanguageProvider *create(QQmlEngine *, QJSEngine *);

    qint64 currentLanguage() const { return m_code; }

    // Set the code at once, save it, and only once the save has completed tell the listeners.
    // A failed save throws to the caller: the code stays set and nobody is told. C++ only:
    // QML's LanguageProvider.changeLanguageToUzbek() is LanguageProviderActions' method below.
    QCoro::Task<> changeLanguageToUzbek();
    QCoro::Task<> changeLanguageToRussian();

    QString allRightsReserved() const;
    QString heyLetUsStart() const;
    QString enterYourDetailsBelow() const;
    QString orgId() const;
    QString login() const;
    QString password() const;
    QString forgotYourPassword() const;
    QString doNotHaveAnAccount() const;
    QString signUp() const;
    QString here() const;
    QString selectBranch() const;
    QString branch() const;
    QString next() const;
    QString loginWaitingDialogMessage() const;
    QString wrongPasswordOrNotRegisteredYet() const;
    QString unknownError() const;
    QString gettingData() const;
    QString noInternetConnection() const;
    QString priceCheck() const;
    QString priceCheckSubTitle() const;
    QString barcode() const;
    QString itemNotFound() const;
    // The item card's line for a weighed or packed item: "Weight: 0.512 kg", "Pack price: ...".
    QString packWeight() const;
    QString kilogram() const;
    QString packPrice() const;
    // The price check screen's sentences for a lookup that failed or was refused.
    QString priceServerDoesNotAnswer() const;
    QString priceCannotBeShown() const;
    QString deviceMustBeSignedInAgain() const;
    // Through Qt's translator (i18n/), in the current language.
    QString lookingUpPrice() const;
    QString serverIsSlow() const;
    QString askStaff() const;
    // The mark of a price per kilogram on a weighed pack's card.
    QString perKilogram() const;

    // 0 English, 1 Russian, 2 Uzbek: the code as its texts read it.
    int languageIndex() const { return int(currentLanguageForQml()); }

signals:
    void currentLanguageChanged();

private:
    // A code that is none of the three reads as Russian, as its texts do.
    Language currentLanguageForQml() const
    {
        return m_code >= English && m_code <= Uzbek ? Language(m_code) : Russian;
    }

    QCoro::Task<> changeLanguage(qint64 code);
    // Installs the translator of the code's language (none for English).
    void useTranslator();
    QString pick(const char16_t *english, const char16_t *russian, const char16_t *uzbek) const;

    qint64 m_code;
};

// The language switch as QML calls it, from the flag button: it starts the change and
// returns; the redraw follows the change notification. QML_EXTENDED lays these methods over
// LanguageProvider, so LanguageProvider.changeLanguageToUzbek() in QML is this class's method,
// which starts LanguageProvider's coroutine of the same name. A coroutine cannot be a
// Q_INVOKABLE, hence two classes.
class LanguageProviderActions : public QObject
{
    Q_OBJECT

public:
    explicit LanguageProviderActions(QObject *provider);

    Q_INVOKABLE void changeLanguageToUzbek();
    Q_INVOKABLE void changeLanguageToRussian();

private:
    LanguageProvider *m_provider;
};
