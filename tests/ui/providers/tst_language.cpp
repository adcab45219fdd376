#include "box_store/file_layer.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "ui/providers/language_provider.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <memory>

namespace
{

struct Row {
    const char *getter;
    const char *english;
    const char *russian;
    const char *uzbek;
};

const Row table[] = {
    { "allRightsReserved", "All rights reserved.", "Все права защищены.",
        "Barcha huquqlar himoyalangan." },
    { "heyLetUsStart", "Hey! let's start", "Привет! Давайте начнем", "Salom! Qani boshladik" },
    { "enterYourDetailsBelow", "Enter your details below.", "Введите свои данные ниже.",
        "Ma'lumotlaringizni kiriting." },
    { "orgId", "Org ID", "Орг ИД", "Org ID" },
    { "login", "Login", "Логин", "Login" },
    { "password", "Password", "Пароль", "Parol" },
    { "forgotYourPassword", "Forgot your password?", "Забыли пароль?", "Parolni unutdingizmi?" },
    { "doNotHaveAnAccount", "Don't have an account?", "Нет аккаунта?", "Hisobingiz yo'qmi?" },
    { "signUp", "Sign up", "Подпишите", "Ro'yxatdan o'ting" },
    { "here", "here", "здесь", "bu yerda" },
    { "selectBranch", "Select a Branch", "Выберите Филиал", "Filialni tanlang" },
    { "branch", "Branch", "Филиал", "Filial" },
    { "next", "Next", "Дальше", "Keyingi" },
    { "loginWaitingDialogMessage", "Login ...", "Вход в систему ...", "Tizimga kirish ..." },
    { "wrongPasswordOrNotRegisteredYet", "Wrong password or not registered yet.",
        "Неверный пароль или еще не зарегистрирован.",
        "Parol noto'g'ri yoki hali ro'yxatdan o'tmagan." },
    { "unknownError", "Unknown error", "Неизвестная ошибка", "Noma'lum xato" },
    { "gettingData", "Getting data", "Получение данных", "Ma'lumotlar olinmoqda" },
    { "noInternetConnection", "No internet connection", "Нет соединения с интернетом",
        "Internet aloqasi yo'q" },
    { "priceCheck", "Consultation Price", "Проверка цена", "Narxni tekshirish" },
    { "priceCheckSubTitle", "Please, scan the barcode", "Пожалуйста, отсканируйте штрих-код.",
        "Iltimos, shtrix-kodni skanerlang" },
    { "barcode", "Barcode", "ШтрихКод", "ShtrixKod" },
    { "itemNotFound", "Item not found!", "Товар не найден!", "Tovar topilmadi!" },
    { "priceServerDoesNotAnswer", "The price server does not answer. Please ask a member of staff.",
        "Сервер цен не отвечает. Пожалуйста, обратитесь к сотруднику магазина.",
        "Narxlar serveri javob bermayapti. Iltimos, do'kon xodimiga murojaat qiling." },
    { "priceCannotBeShown", "The price cannot be shown. Please ask a member of staff.",
        "Не удалось показать цену. Пожалуйста, обратитесь к сотруднику магазина.",
        "Narxni ko'rsatib bo'lmadi. Iltimos, do'kon xodimiga murojaat qiling." },
    { "deviceMustBeSignedInAgain", "This device must be signed in again by staff.",
        "Сотрудник магазина должен заново выполнить вход на этом устройстве.",
        "Do'kon xodimi bu qurilmada tizimga qayta kirishi kerak." },
    // Through Qt's translator.
    { "lookingUpPrice", "Looking up the price…", "Ищем цену…", "Narx qidirilmoqda…" },
    { "serverIsSlow", "The server is slow to answer. One moment, please.",
        "Сервер отвечает медленно. Подождите, пожалуйста.",
        "Server sekin javob bermoqda. Iltimos, biroz kuting." },
    { "askStaff", "Please ask a member of staff.", "Пожалуйста, обратитесь к сотруднику магазина.",
        "Iltimos, do'kon xodimiga murojaat qiling." },
    { "perKilogram", "per kg", "за кг", "kg uchun" },
};

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { waitForTask(SettingsStore::instance().initialize()); }

    void cleanup() { box::testing::clearFaults(); }

    void texts_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<int>("column"); // 0 English, 1 Russian, 2 Uzbek
        QTest::newRow("English") << qint64(0) << 0;
        QTest::newRow("Russian") << qint64(1) << 1;
        QTest::newRow("Uzbek") << qint64(2) << 2;
        QTest::newRow("3 as Russian") << qint64(3) << 1;
        QTest::newRow("7 as Russian") << qint64(7) << 1;
        QTest::newRow("-1 as Russian") << qint64(-1) << 1;
        QTest::newRow("huge as Russian") << std::numeric_limits<qint64>::max() << 1;
    }

    // Every text exactly as written, through the property QML binds to.
    void texts()
    {
        QFETCH(qint64, code);
        QFETCH(int, column);
        LanguageProvider provider(code);
        QCOMPARE(provider.currentLanguage(), code);
        QCOMPARE(std::size(table), size_t(29));
        for (const Row &row : table) {
            const char *expected[] = { row.english, row.russian, row.uzbek };
            QCOMPARE(provider.property(row.getter).toString(), QString::fromUtf8(expected[column]));
        }
        const char *priceCheck[] = { table[18].english, table[18].russian, table[18].uzbek };
        QCOMPARE(provider.priceCheck(), QString::fromUtf8(priceCheck[column]));
    }

    // The new code is in place at once; listeners hear of it only after the save, with the
    // settings already holding it. A repeated switch saves and notifies again.
    void switchSavesThenNotifies()
    {
        LanguageProvider provider(0);
        QList<qint64> heard;
        connect(&provider, &LanguageProvider::currentLanguageChanged, this, [&] {
            QCOMPARE(SavedData::language, provider.currentLanguage());
            heard << provider.currentLanguage();
        });

        QCoro::Task<> task = provider.changeLanguageToUzbek();
        QCOMPARE(provider.currentLanguage(), 2);
        QVERIFY(heard.isEmpty());
        waitForTask(std::move(task));
        QCOMPARE(heard, QList<qint64>({ 2 }));
        QCOMPARE(provider.orgId(), QStringLiteral("Org ID"));
        QCOMPARE(provider.itemNotFound(), QStringLiteral("Tovar topilmadi!"));

        waitForTask(provider.changeLanguageToRussian());
        waitForTask(provider.changeLanguageToRussian());
        QCOMPARE(heard, QList<qint64>({ 2, 1, 1 }));

        // The saved code survives a reopening of the settings.
        waitForTask(SettingsStore::instance().close());
        SavedData::language = 5;
        waitForTask(SettingsStore::instance().initialize());
        QCOMPARE(SavedData::language, 1);
    }

    void failedSaveKeepsCodeAndTellsNobody()
    {
        waitForTask(SettingsStore::instance().saveLanguage(1));
        LanguageProvider provider(1);
        int heard = 0;
        connect(&provider, &LanguageProvider::currentLanguageChanged, this, [&] { ++heard; });
        box::testing::failNextWrites();
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(provider.changeLanguageToUzbek()));
        QCOMPARE(provider.currentLanguage(), 2);
        QCOMPARE(heard, 0);
        QCOMPARE(SavedData::language, 1);
    }

    // The singleton starts from the saved code, and QML texts follow a switch made from QML.
    void qmlBindingsFollow()
    {
        SavedData::language = 0;
        QCOMPARE(LanguageProvider::instance()->currentLanguage(), 0);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import PriceChecker
            QtObject {
                property string title: LanguageProvider.priceCheck
                property string branch: LanguageProvider.branch
                property int code: LanguageProvider.currentLanguage
                function flag() {
                    if (LanguageProvider.currentLanguage === 2)
                        LanguageProvider.changeLanguageToRussian()
                    else
                        LanguageProvider.changeLanguageToUzbek()
                }
            })",
            QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Consultation Price"));

        QMetaObject::invokeMethod(object.get(), "flag");
        QTRY_COMPARE(object->property("title").toString(), QStringLiteral("Narxni tekshirish"));
        QCOMPARE(object->property("branch").toString(), QStringLiteral("Filial"));
        QCOMPARE(object->property("code").toInt(), 2);
        QCOMPARE(SavedData::language, 2);

        QMetaObject::invokeMethod(object.get(), "flag");
        QTRY_COMPARE(object->property("title").toString(), QStringLiteral("Проверка цена"));
        QCOMPARE(SavedData::language, 1);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    setApplicationIdentity();
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
