#include "ui/providers/language_provider.h"

#include "log/debug_log.h"
#include "settings/settings_store.h"
#include "ui/expose_to_qml.h"

#include <QCoreApplication>
#include <QTranslator>

LanguageProvider::LanguageProvider(qint64 code, QObject *parent)
    : QObject(parent)
    , m_code(code)
{
    useTranslator();
}

void LanguageProvider::useTranslator()
{
    // One translator per language, made once and kept: a switch only swaps them.
    static QTranslator *installed = nullptr;
    static QTranslator *translators[3] = {};
    const int index = languageIndex();
    QTranslator *wanted = nullptr;
    if (index != English) {
        if (!translators[index]) {
            auto *translator = new QTranslator(QCoreApplication::instance());
            const QString file = index == Uzbek ? QStringLiteral(":/i18n/price_checker_uz.qm")
                                                : QStringLiteral(":/i18n/price_checker_ru.qm");
            // Built in; without it the new texts read in English, which beats no screen.
            if (!translator->load(file))
                debugLog(QStringLiteral("The translation is missing: ") + file);
            translators[index] = translator;
        }
        wanted = translators[index];
    }
    if (installed == wanted)
        return;
    if (installed)
        QCoreApplication::removeTranslator(installed);
    if (wanted)
        QCoreApplication::installTranslator(wanted);
    installed = wanted;
}

LanguageProvider *LanguageProvider::instance()
{
    static auto *provider = new LanguageProvider(SavedData::language);
    return provider;
}

LanguageProvider *LanguageProvider::create(QQmlEngine *, QJSEngine *)
{
    return exposeToQml(instance());
}

QCoro::Task<> LanguageProvider::changeLanguageToUzbek()
{
    return changeLanguage(Uzbek);
}

QCoro::Task<> LanguageProvider::changeLanguageToRussian()
{
    return changeLanguage(Russian);
}

QCoro::Task<> LanguageProvider::changeLanguage(qint64 code)
{
    m_code = code;
    useTranslator();
    co_await SettingsStore::instance().saveLanguage(code);
    emit currentLanguageChanged();
}

QString LanguageProvider::pick(
    const char16_t *english, const char16_t *russian, const char16_t *uzbek) const
{
    if (m_code == English)
        return QString::fromUtf16(english);
    if (m_code == Uzbek)
        return QString::fromUtf16(uzbek);
    return QString::fromUtf16(russian);
}

QString LanguageProvider::allRightsReserved() const
{
    return pick(u"All rights reserved.", u"Все права защищены.", u"Barcha huquqlar himoyalangan.");
}

QString LanguageProvider::heyLetUsStart() const
{
    return pick(u"Hey! let's start", u"Привет! Давайте начнем", u"Salom! Qani boshladik");
}

QString LanguageProvider::enterYourDetailsBelow() const
{
    return pick(u"Enter your details below.", u"Введите свои данные ниже.",
        u"Ma'lumotlaringizni kiriting.");
}

QString LanguageProvider::orgId() const
{
    return pick(u"Org ID", u"Орг ИД", u"Org ID");
}

QString LanguageProvider::login() const
{
    return pick(u"Login", u"Логин", u"Login");
}

QString LanguageProvider::password() const
{
    return pick(u"Password", u"Пароль", u"Parol");
}

QString LanguageProvider::forgotYourPassword() const
{
    return pick(u"Forgot your password?", u"Забыли пароль?", u"Parolni unutdingizmi?");
}

QString LanguageProvider::doNotHaveAnAccount() const
{
    return pick(u"Don't have an account?", u"Нет аккаунта?", u"Hisobingiz yo'qmi?");
}

QString LanguageProvider::signUp() const
{
    return pick(u"Sign up", u"Подпишите", u"Ro'yxatdan o'ting");
}

QString LanguageProvider::here() const
{
    return pick(u"here", u"здесь", u"bu yerda");
}

QString LanguageProvider::selectBranch() const
{
    return pick(u"Select a Branch", u"Выберите Филиал", u"Filialni tanlang");
}

QString LanguageProvider::branch() const
{
    return pick(u"Branch", u"Филиал", u"Filial");
}

QString LanguageProvider::next() const
{
    return pick(u"Next", u"Дальше", u"Keyingi");
}

QString LanguageProvider::loginWaitingDialogMessage() const
{
    return pick(u"Login ...", u"Вход в систему ...", u"Tizimga kirish ...");
}

QString LanguageProvider::wrongPasswordOrNotRegisteredYet() const
{
    return pick(u"Wrong password or not registered yet.",
        u"Неверный пароль или еще не зарегистрирован.",
        u"Parol noto'g'ri yoki hali ro'yxatdan o'tmagan.");
}

QString LanguageProvider::unknownError() const
{
    return pick(u"Unknown error", u"Неизвестная ошибка", u"Noma'lum xato");
}

QString LanguageProvider::gettingData() const
{
    return pick(u"Getting data", u"Получение данных", u"Ma'lumotlar olinmoqda");
}

QString LanguageProvider::noInternetConnection() const
{
    return pick(
        u"No internet connection", u"Нет соединения с интернетом", u"Internet aloqasi yo'q");
}

QString LanguageProvider::priceCheck() const
{
    return pick(u"Consultation Price", u"Проверка цена", u"Narxni tekshirish");
}

QString LanguageProvider::priceCheckSubTitle() const
{
    return pick(u"Please, scan the barcode", u"Пожалуйста, отсканируйте штрих-код.",
        u"Iltimos, shtrix-kodni skanerlang");
}

QString LanguageProvider::barcode() const
{
    return pick(u"Barcode", u"ШтрихКод", u"ShtrixKod");
}

QString LanguageProvider::itemNotFound() const
{
    return pick(u"Item not found!", u"Товар не найден!", u"Tovar topilmadi!");
}

QString LanguageProvider::packWeight() const
{
    return pick(u"Weight", u"Вес", u"Og'irligi");
}

QString LanguageProvider::kilogram() const
{
    return pick(u"kg", u"кг", u"kg");
}

QString LanguageProvider::packPrice() const
{
    return pick(u"Pack price", u"Цена упаковки", u"Qadoq narxi");
}

QString LanguageProvider::priceServerDoesNotAnswer() const
{
    return pick(u"The price server does not answer. Please ask a member of staff.",
        u"Сервер цен не отвечает. Пожалуйста, обратитесь к сотруднику магазина.",
        u"Narxlar serveri javob bermayapti. Iltimos, do'kon xodimiga murojaat qiling.");
}

QString LanguageProvider::priceCannotBeShown() const
{
    return pick(u"The price cannot be shown. Please ask a member of staff.",
        u"Не удалось показать цену. Пожалуйста, обратитесь к сотруднику магазина.",
        u"Narxni ko'rsatib bo'lmadi. Iltimos, do'kon xodimiga murojaat qiling.");
}

QString LanguageProvider::deviceMustBeSignedInAgain() const
{
    return pick(u"This device must be signed in again by staff.",
        u"Сотрудник магазина должен заново выполнить вход на этом устройстве.",
        u"Do'kon xodimi bu qurilmada tizimga qayta kirishi kerak.");
}

QString LanguageProvider::lookingUpPrice() const
{
    return tr("Looking up the price…");
}

QString LanguageProvider::serverIsSlow() const
{
    return tr("The server is slow to answer. One moment, please.");
}

QString LanguageProvider::askStaff() const
{
    return tr("Please ask a member of staff.");
}

QString LanguageProvider::perKilogram() const
{
    return tr("per kg");
}

LanguageProviderActions::LanguageProviderActions(QObject *provider)
    : QObject(provider)
    , m_provider(static_cast<LanguageProvider *>(provider))
{
}

// A failure of the save ends the change silently: it is not shown to the user.
void LanguageProviderActions::changeLanguageToUzbek()
{
    m_provider->changeLanguageToUzbek();
}

void LanguageProviderActions::changeLanguageToRussian()
{
    m_provider->changeLanguageToRussian();
}
