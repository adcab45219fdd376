#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

class LanguageCatalogue;
class QQmlEngine;
class QJSEngine;
class QTranslator;
class LanguageProviderActions;

// The interface's language. The words themselves are Qt translations (qsTr in QML, tr in
// C++); this holder installs the translators of the current language in the application and
// has every QML engine that uses it translate its texts anew after a change. One process-wide
// holder (instance()), which QML sees as the singleton LanguageProvider.
//
// A change is saved first and takes effect only once saved: a failed save leaves the screen
// in the language it was in.
class LanguageProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_EXTENDED(LanguageProviderActions)
    Q_PROPERTY(Language currentLanguage READ currentLanguageForQml NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString languageName READ languageName NOTIFY currentLanguageChanged)
    // The language a tap on the flag button switches to, and its name in itself.
    Q_PROPERTY(QString nextLanguage READ nextLanguage NOTIFY currentLanguageChanged)
    Q_PROPERTY(QString nextLanguageOwnName READ nextLanguageOwnName NOTIFY currentLanguageChanged)

public:
    // The saved codes of the built-in languages, as QML compares them (LanguageProvider.Uzbek);
    // Other for a chain's own language.
    enum Language { English = 0, Russian = 1, Uzbek = 2, Other = 100 };
    Q_ENUM(Language)

    // Speaks `name` at once (installs its translators); a name the catalogue does not have
    // speaks Russian, as an unknown saved code always has.
    LanguageProvider(
        const LanguageCatalogue &catalogue, const QString &name, QObject *parent = nullptr);
    ~LanguageProvider() override;

    // Created on first use with the saved language at that moment and the languages of
    // LanguageCatalogue::instance().
    static LanguageProvider *instance();
    static LanguageProvider *create(QQmlEngine *engine, QJSEngine *);

    // The saved code of the current language (kOwnLanguageCode for a chain's).
    qint64 currentLanguage() const;
    QString languageName() const { return m_name; }
    QString nextLanguage() const;
    QString nextLanguageOwnName() const;

    // An engine whose texts follow the language (QML's singleton does this for its own).
    void addEngine(QQmlEngine *engine);

    // Saves `name`, then speaks it and tells the listeners. A failed save throws to the
    // caller and changes nothing. C++ only; QML calls LanguageProviderActions below.
    QCoro::Task<> changeLanguage(QString name);
    QCoro::Task<> changeLanguageToUzbek() { return changeLanguage(QStringLiteral("uz")); }
    QCoro::Task<> changeLanguageToRussian() { return changeLanguage(QStringLiteral("ru")); }
    // The flag button's change: to the language after the current one (after the one being
    // saved, while a switch is under way) in the catalogue's order.
    QCoro::Task<> changeToNextLanguage();
    // Back to the device's default language unless a setting keeps the customer's; nothing
    // when it is spoken already. A failed save is logged: nobody is there to be told.
    QCoro::Task<> returnToDefaultLanguage();

signals:
    void currentLanguageChanged();

private:
    Language currentLanguageForQml() const;
    void speak(const QString &name);

    const LanguageCatalogue &m_catalogue;
    QString m_name;
    // The language of the switch under way, whose save has not completed yet.
    QString m_pending;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QList<QPointer<QQmlEngine>> m_engines;
};

// The language switch as QML calls it, from the flag button: it starts the change and
// returns; the redraw follows the change notification. QML_EXTENDED lays these methods over
// LanguageProvider. A coroutine cannot be a Q_INVOKABLE, hence two classes.
class LanguageProviderActions : public QObject
{
    Q_OBJECT

public:
    explicit LanguageProviderActions(QObject *provider);

    // A failed save is logged and shown as any failed save on the screens is.
    Q_INVOKABLE void changeToNextLanguage();

private:
    LanguageProvider *m_provider;
};
