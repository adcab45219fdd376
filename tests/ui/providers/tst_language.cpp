#include "box_store/file_layer.h"
#include "log_capture.h"
#include "platform/app_identity.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "ui/providers/language_catalogue.h"
#include "ui/providers/language_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace
{

// What the shipped translations say, text by text (context, English source, Russian, Uzbek).
struct Row {
    const char *context;
    const char *english;
    const char *russian;
    const char *uzbek;
};

const Row shipped[] = {
    { "LoginPageCopyRight", "All rights reserved.", "Все права защищены.",
        "Barcha huquqlar himoyalangan." },
    { "Greeting", "Hey! let's start", "Привет! Давайте начнем", "Salom! Qani boshladik" },
    { "TextFields", "Org ID", "Орг ИД", "Org ID" },
    { "LoginAndSignUp", "Login", "Логин", "Login" },
    { "LoginAndSignUp", "Sign up", "Зарегистрируйтесь", "Ro'yxatdan o'ting" },
    { "BranchPage", "Select a Branch", "Выберите Филиал", "Filialni tanlang" },
    { "BottomInformation", "Branch", "Филиал", "Filial" },
    { "LoginPageProvider", "Wrong password or not registered yet.",
        "Неверный пароль или еще не зарегистрирован.",
        "Parol noto'g'ri yoki hali ro'yxatdan o'tmagan." },
    { "NoInternetDialog", "No internet connection", "Нет соединения с интернетом",
        "Internet aloqasi yo'q" },
    { "HomePage", "Price Check", "Проверка цены", "Narxni tekshirish" },
    { "HomePage", "Please, scan the barcode", "Пожалуйста, отсканируйте штрих-код.",
        "Iltimos, shtrix-kodni skanerlang" },
    { "HomePage", "Barcode", "Штрих-код", "Shtrix-kod" },
    { "HomePage", "Item not found!", "Товар не найден!", "Tovar topilmadi!" },
    { "MessageDialog", "Ok", "ОК", "Ok" },
    { "StartUpFailure", "The settings file is in use by another program.",
        "Файл настроек занят другой программой.",
        "Sozlamalar fayli boshqa dastur tomonidan band." },
    { "Language", "English", "Русский", "Oʻzbekcha" },
    { "HomePage", "Looking up the price…", "Ищем цену…", "Narx qidirilmoqda…" },
    { "HomePage", "The server is slow to answer. One moment, please.",
        "Сервер отвечает медленно. Подождите, пожалуйста.",
        "Server sekin javob bermoqda. Iltimos, biroz kuting." },
    { "HomePage", "Please ask a member of staff.", "Пожалуйста, обратитесь к сотруднику магазина.",
        "Iltimos, do'kon xodimiga murojaat qiling." },
    { "CheckScreenState", "per kg", "за кг", "kg uchun" },
    { "CheckScreenState", "Pack price", "Цена упаковки", "Qadoq narxi" },
};

QString translated(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

QString fixture(const QString &relative)
{
    return QStringLiteral(PC_TEST_LANGUAGES_DIR "/") + relative;
}

// A folder holding copies of the named fixture files (relative to PC_TEST_LANGUAGES_DIR).
std::unique_ptr<QTemporaryDir> folderWith(const QStringList &fixtures)
{
    auto dir = std::make_unique<QTemporaryDir>();
    for (const QString &relative : fixtures) {
        const QString target = dir->filePath(QFileInfo(relative).fileName());
        if (!QFile::copy(fixture(relative), target))
            qFatal("cannot copy the fixture %s", qPrintable(relative));
    }
    return dir;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { waitForTask(SettingsStore::instance().initialize()); }

    void cleanup()
    {
        box::testing::clearFaults();
        SavedData::keepCustomerLanguage = false;
        SavedData::defaultLanguage = QStringLiteral("ru");
    }

    void texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("column"); // 0 English, 1 Russian, 2 Uzbek
        QTest::newRow("English") << QStringLiteral("en") << 0;
        QTest::newRow("Russian") << QStringLiteral("ru") << 1;
        QTest::newRow("Uzbek") << QStringLiteral("uz") << 2;
        // A name the kiosk does not have speaks Russian, as an unknown saved code does.
        QTest::newRow("unknown as Russian") << QStringLiteral("xx") << 1;
    }

    // The built-in files give the shipped words; English is the texts' own.
    void texts()
    {
        QFETCH(QString, name);
        QFETCH(int, column);
        const LanguageCatalogue catalogue(QStringList {});
        const LanguageProvider provider(catalogue, name);
        for (const Row &row : shipped) {
            const char *expected[] = { row.english, row.russian, row.uzbek };
            QCOMPARE(translated(row.context, row.english), QString::fromUtf8(expected[column]));
        }
    }

    void savedCodes_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << qint64(0) << QStringLiteral("en");
        QTest::newRow("1") << qint64(1) << QStringLiteral("ru");
        QTest::newRow("2") << qint64(2) << QStringLiteral("uz");
        QTest::newRow("7") << qint64(7) << QStringLiteral("ru");
        QTest::newRow("-1") << qint64(-1) << QStringLiteral("ru");
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << QStringLiteral("ru");
    }

    void savedCodes()
    {
        QFETCH(qint64, code);
        QFETCH(QString, name);
        SavedData::language = code;
        QCOMPARE(SavedData::languageByName(), name);
    }

    void cycleGoesThroughEveryLanguage()
    {
        const auto folder = folderWith({ QStringLiteral("price-checker_kk.qm") });
        const LanguageCatalogue catalogue(QStringList { folder->path() });
        QCOMPARE(catalogue.names(), QStringList({ "en", "ru", "uz", "kk" }));
        QCOMPARE(catalogue.after("ru"), QStringLiteral("uz"));
        QCOMPARE(catalogue.after("uz"), QStringLiteral("kk"));
        QCOMPARE(catalogue.after("kk"), QStringLiteral("en"));
        QCOMPARE(catalogue.after("en"), QStringLiteral("ru"));
        QCOMPARE(catalogue.find("kk")->ownName, QStringLiteral("Қазақша"));
        QCOMPARE(catalogue.forSystemLocale("kk_KZ"), QStringLiteral("kk"));
        QCOMPARE(catalogue.forSystemLocale("uz_Latn_UZ"), QStringLiteral("uz"));
        QCOMPARE(catalogue.forSystemLocale("de_DE"), QStringLiteral("en"));
    }

    // A chain's file for a shipped language changes the texts it holds and no other; a later
    // folder (the per-user one) wins over an earlier one.
    void chainFileCorrectsWordByWord()
    {
        const auto folder = folderWith({ QStringLiteral("chain/price-checker_ru.qm") });
        const LanguageCatalogue catalogue(QStringList { folder->path() });
        QCOMPARE(catalogue.names(), QStringList({ "en", "ru", "uz" }));
        {
            const LanguageProvider provider(catalogue, QStringLiteral("ru"));
            QCOMPARE(translated("HomePage", "Price Check"), QStringLiteral("Проверка цена"));
            QCOMPARE(translated("HomePage", "Barcode"), QStringLiteral("Штрих-код"));
        }
        // Gone with the provider that installed them.
        QCOMPARE(translated("HomePage", "Price Check"), QStringLiteral("Price Check"));
    }

    void badFilesAreSkippedWithOneLine_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: the foreign fixture
        QTest::addColumn<QString>("why");
        QFile kk(fixture(QStringLiteral("price-checker_kk.qm")));
        QVERIFY(kk.open(QIODevice::ReadOnly));
        const QByteArray whole = kk.readAll();
        QTest::newRow("not a .qm") << QByteArray("<html>not found</html>")
                                   << QStringLiteral("it is not a translation file");
        QTest::newRow("cut short")
            << whole.left(whole.size() / 2) << QStringLiteral("it is not a translation file");
        QTest::newRow("empty") << QByteArray("") << QStringLiteral("it is not a translation file");
        QTest::newRow("another program's") << QByteArray()
                                           << QStringLiteral("it holds none of the price "
                                                             "checker's texts");
    }

    void badFilesAreSkippedWithOneLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("price-checker_de.qm"));
        if (QTest::currentDataTag() == QByteArray("another program's")) {
            QVERIFY(QFile::copy(fixture(QStringLiteral("foreign/price-checker_de.qm")), path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        LogCapture log;
        const LanguageCatalogue catalogue(QStringList { folder.path() });
        QCOMPARE(catalogue.names(), QStringList({ "en", "ru", "uz" }));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().constFirst().startsWith("language file skipped, " + why + ": "),
            qPrintable(log.lines().constFirst()));
        QVERIFY(log.lines().constFirst().contains("price-checker_de.qm"));
    }

    void namesThatAreNoLanguageAreSkipped()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(fixture(QStringLiteral("price-checker_kk.qm")),
            folder.filePath(QStringLiteral("price-checker_Kazakh.qm"))));
        LogCapture log;
        const LanguageCatalogue catalogue(QStringList { folder.path() });
        QCOMPARE(catalogue.names(), QStringList({ "en", "ru", "uz" }));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(isLanguageName("uz_Cyrl"));
        QVERIFY(isLanguageName("pt_BR"));
        QVERIFY(!isLanguageName("Ru"));
        QVERIFY(!isLanguageName("ru-RU"));
    }

    // Saved first, spoken only then: the listeners hear of the change with the settings
    // already holding it, and the saved codes are the ones there always were.
    void switchSavesThenSpeaks()
    {
        const auto folder = folderWith({ QStringLiteral("price-checker_kk.qm") });
        const LanguageCatalogue catalogue(QStringList { folder->path() });
        LanguageProvider provider(catalogue, QStringLiteral("en"));
        QStringList heard;
        connect(&provider, &LanguageProvider::currentLanguageChanged, this, [&] {
            QCOMPARE(SavedData::languageByName(), provider.languageName());
            heard << provider.languageName();
        });

        QCoro::Task<> task = provider.changeToNextLanguage();
        QCOMPARE(provider.languageName(), QStringLiteral("en"));
        waitForTask(std::move(task));
        QCOMPARE(heard, QStringList({ "ru" }));
        QCOMPARE(SavedData::language, 1);

        waitForTask(provider.changeToNextLanguage());
        QCOMPARE(SavedData::language, 2);
        QCOMPARE(translated("HomePage", "Item not found!"), QStringLiteral("Tovar topilmadi!"));

        waitForTask(provider.changeToNextLanguage());
        QCOMPARE(provider.languageName(), QStringLiteral("kk"));
        QCOMPARE(provider.currentLanguage(), kOwnLanguageCode);
        QCOMPARE(translated("HomePage", "Price Check"), QStringLiteral("Бағаны тексеру"));

        // The saved language survives a reopening of the settings.
        waitForTask(SettingsStore::instance().close());
        SavedData::language = 5;
        SavedData::languageName.clear();
        waitForTask(SettingsStore::instance().initialize());
        QCOMPARE(SavedData::language, kOwnLanguageCode);
        QCOMPARE(SavedData::languageByName(), QStringLiteral("kk"));

        waitForTask(provider.changeToNextLanguage());
        QCOMPARE(heard, QStringList({ "ru", "uz", "kk", "en" }));
        QCOMPARE(SavedData::language, 0);
        QCOMPARE(translated("HomePage", "Price Check"), QStringLiteral("Price Check"));
    }

    // Two taps before the first save completes go two languages on, not the same one twice.
    void quickTapsGoOnFromTheOneUnderWay()
    {
        const LanguageCatalogue catalogue(QStringList {});
        LanguageProvider provider(catalogue, QStringLiteral("ru"));
        QCoro::Task<> first = provider.changeToNextLanguage();
        QCoro::Task<> second = provider.changeToNextLanguage();
        waitForTask(std::move(first));
        waitForTask(std::move(second));
        QCOMPARE(provider.languageName(), QStringLiteral("en"));
        QCOMPARE(SavedData::language, 0);
    }

    void failedSaveChangesNothing()
    {
        waitForTask(SettingsStore::instance().saveLanguage(1));
        const LanguageCatalogue catalogue(QStringList {});
        LanguageProvider provider(catalogue, QStringLiteral("ru"));
        int heard = 0;
        connect(&provider, &LanguageProvider::currentLanguageChanged, this, [&] { ++heard; });
        box::testing::failNextWrites();
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(provider.changeLanguageToUzbek()));
        QCOMPARE(provider.languageName(), QStringLiteral("ru"));
        QCOMPARE(translated("HomePage", "Price Check"), QStringLiteral("Проверка цены"));
        QCOMPARE(heard, 0);
        QCOMPARE(SavedData::language, 1);
        // The next tap starts from the language shown, not from the one that failed.
        box::testing::clearFaults();
        waitForTask(provider.changeToNextLanguage());
        QCOMPARE(provider.languageName(), QStringLiteral("uz"));
    }

    void returnToDefault_data()
    {
        QTest::addColumn<QString>("defaultLanguage");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("after");
        QTest::newRow("default Russian") << "ru" << false << "ru";
        QTest::newRow("default English") << "en" << false << "en";
        QTest::newRow("kept") << "ru" << true << "uz";
        QTest::newRow("a default it does not have") << "xx" << false << "ru";
    }

    void returnToDefault()
    {
        QFETCH(QString, defaultLanguage);
        QFETCH(bool, keep);
        QFETCH(QString, after);
        const LanguageCatalogue catalogue(QStringList {});
        LanguageProvider provider(catalogue, QStringLiteral("uz"));
        SavedData::defaultLanguage = defaultLanguage;
        SavedData::keepCustomerLanguage = keep;
        waitForTask(provider.returnToDefaultLanguage());
        QCOMPARE(provider.languageName(), after);
        if (!keep)
            QCOMPARE(SavedData::languageByName(), after);
    }

    // QML's texts follow a switch made from QML, through the singleton's engine.
    void qmlTextsFollow()
    {
        SavedData::language = 0;
        QCOMPARE(LanguageProvider::instance()->languageName(), QStringLiteral("en"));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import PriceChecker
            QtObject {
                property string title: qsTranslate("HomePage", "Price Check")
                property string next: LanguageProvider.nextLanguage
                property int code: LanguageProvider.currentLanguage
                function flag() { LanguageProvider.changeToNextLanguage() }
            })",
            QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toString(), QStringLiteral("Price Check"));
        QCOMPARE(object->property("next").toString(), QStringLiteral("ru"));

        QMetaObject::invokeMethod(object.get(), "flag");
        QTRY_COMPARE(object->property("title").toString(), QStringLiteral("Проверка цены"));
        QCOMPARE(object->property("code").toInt(), 1);
        QCOMPARE(object->property("next").toString(), QStringLiteral("uz"));

        QMetaObject::invokeMethod(object.get(), "flag");
        QTRY_COMPARE(object->property("title").toString(), QStringLiteral("Narxni tekshirish"));
        QCOMPARE(SavedData::language, 2);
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
