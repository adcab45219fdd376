#include "ui/providers/language_provider.h"

#include "log/debug_log.h"
#include "log/log_quote.h"
#include "settings/settings_store.h"
#include "ui/expose_to_qml.h"
#include "ui/providers/language_catalogue.h"
#include "ui/widgets/dialogs/message_dialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QTranslator>
#include <exception>

LanguageProvider::LanguageProvider(
    const LanguageCatalogue &catalogue, const QString &name, QObject *parent)
    : QObject(parent)
    , m_catalogue(catalogue)
{
    speak(m_catalogue.find(name) ? name : QStringLiteral("ru"));
}

LanguageProvider::~LanguageProvider()
{
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

LanguageProvider *LanguageProvider::instance()
{
    static auto *provider
        = new LanguageProvider(LanguageCatalogue::instance(), SavedData::languageByName());
    return provider;
}

LanguageProvider *LanguageProvider::create(QQmlEngine *engine, QJSEngine *)
{
    LanguageProvider *provider = instance();
    provider->addEngine(engine);
    return exposeToQml(provider);
}

void LanguageProvider::addEngine(QQmlEngine *engine)
{
    if (engine && !m_engines.contains(engine))
        m_engines << engine;
}

qint64 LanguageProvider::currentLanguage() const
{
    return SavedData::languageCode(m_name);
}

LanguageProvider::Language LanguageProvider::currentLanguageForQml() const
{
    return Language(currentLanguage());
}

QString LanguageProvider::nextLanguage() const
{
    return m_catalogue.after(m_name);
}

QString LanguageProvider::nextLanguageOwnName() const
{
    const LanguageCatalogue::Language *next = m_catalogue.find(nextLanguage());
    return next ? next->ownName : QString();
}

void LanguageProvider::speak(const QString &name)
{
    // The new translators go in before the old ones leave, so that no text is looked up
    // in between without any.
    std::vector<std::unique_ptr<QTranslator>> translators = m_catalogue.translatorsFor(name);
    for (const auto &translator : translators)
        QCoreApplication::installTranslator(translator.get());
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators = std::move(translators);
    m_name = name;
    for (const QPointer<QQmlEngine> &engine : std::as_const(m_engines)) {
        if (engine)
            engine->retranslate();
    }
}

QCoro::Task<> LanguageProvider::changeLanguage(QString name)
{
    if (!m_catalogue.find(name))
        throw std::invalid_argument("no such language: " + name.toStdString());
    const QPointer<LanguageProvider> self(this);
    m_pending = name;
    try {
        co_await SettingsStore::instance().saveLanguageByName(name);
    } catch (...) {
        if (self && m_pending == name)
            m_pending.clear();
        throw;
    }
    if (!self)
        co_return;
    if (m_pending == name)
        m_pending.clear();
    speak(name);
    emit currentLanguageChanged();
}

QCoro::Task<> LanguageProvider::changeToNextLanguage()
{
    return changeLanguage(m_catalogue.after(m_pending.isEmpty() ? m_name : m_pending));
}

QCoro::Task<> LanguageProvider::returnToDefaultLanguage()
{
    if (SavedData::keepCustomerLanguage)
        co_return;
    const QString target = m_catalogue.find(SavedData::defaultLanguage) ? SavedData::defaultLanguage
                                                                        : QStringLiteral("ru");
    if (target == (m_pending.isEmpty() ? m_name : m_pending))
        co_return;
    try {
        co_await changeLanguage(target);
    } catch (const std::exception &failure) {
        debugLog(QStringLiteral("language_provider --> return to the default language --> "
                                "error --> ")
            + quotedForLog(QString::fromUtf8(failure.what())));
    }
}

LanguageProviderActions::LanguageProviderActions(QObject *provider)
    : QObject(provider)
    , m_provider(static_cast<LanguageProvider *>(provider))
{
}

namespace
{
QCoro::Task<> changeToNextShowingFailure(LanguageProvider *provider)
{
    try {
        co_await provider->changeToNextLanguage();
    } catch (const std::exception &failure) {
        debugLog(QStringLiteral("language_provider --> change language --> error --> ")
            + quotedForLog(QString::fromUtf8(failure.what())));
        // The words of every other failed save on the screens.
        showMessageDialog(QCoreApplication::translate("LoginPageProvider", "Unknown error"));
    }
}
} // namespace

void LanguageProviderActions::changeToNextLanguage()
{
    changeToNextShowingFailure(m_provider);
}
