#include "log/debug_log.h"
#include "style/app_fonts.h"
#include "ui/widgets/tinted_image.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSvgRenderer>
#include <QTest>

namespace
{
QStringList g_lines;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_lines << msg;
}

// Letters of the three languages' texts, digits and the signs of the amounts.
const QString sample
    = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'!?.,:-•");
} // namespace

class TestFontsPictures : public QObject
{
    Q_OBJECT
private slots:
    // Inter when the application object was made, Montserrat with the first login screen or
    // dialog; each under its own name.
    void initTestCase()
    {
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Inter500")));
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Montserrat600")));
        registerLoginFonts();
    }

    void familiesRegistered_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("boldWeight");
        QTest::newRow("Inter500") << "Inter500" << 500 << 700;
        QTest::newRow("Montserrat400") << "Montserrat400" << 400 << 400;
        QTest::newRow("Montserrat500") << "Montserrat500" << 500 << 500;
        QTest::newRow("Montserrat600") << "Montserrat600" << 600 << 600;
        QTest::newRow("Montserrat800") << "Montserrat800" << 800 << 800;
    }

    void familiesRegistered()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(int, boldWeight);
        QVERIFY(QFontDatabase::families().contains(family));
        const QFont font(family);
        QCOMPARE(QFontInfo(font).family(), family);
        // The weight class of the face that was picked, as its file declares it.
        auto faceWeight = [](const QFont &f) {
            const QByteArray os2 = QRawFont::fromFont(f).fontTable("OS/2");
            return os2.size() < 6 ? -1 : (quint8(os2[4]) << 8 | quint8(os2[5]));
        };
        QCOMPARE(faceWeight(font), weight);
        QCOMPARE(faceWeight(QFont(family, -1, QFont::Bold)), boldWeight);
        const QRawFont raw = QRawFont::fromFont(font);
        for (QChar c : sample)
            QVERIFY2(raw.supportsCharacter(c), qPrintable(family + ": " + c));
        if (family == "Inter500")
            QVERIFY(raw.supportsCharacter(QChar(0x221E))); // the infinite amount
    }

    void missingFontFallsBackToSystemSans()
    {
        g_lines.clear();
        auto *previous = qInstallMessageHandler(capture);
        registerFonts({ { QStringLiteral("NoSuchFamily"), { QStringLiteral(":/no/such.ttf") } },
            { QStringLiteral("NotAFont"), { QStringLiteral(":/assets/svg/key.svg") } } });
        qInstallMessageHandler(previous);
        // Where Qt reads fonts with FreeType (offscreen on Windows), it reports the file it
        // could not read itself.
        g_lines.removeIf([](const QString &line) { return line.startsWith(u"FT_New_Face"); });
        QCOMPARE(g_lines.size(), 1);
        QVERIFY(g_lines[0].contains("NoSuchFamily, NotAFont"));
        const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        QCOMPARE(QFontInfo(QFont("NoSuchFamily")).family(), QFontInfo(QFont(sans)).family());
    }

    void picturesEmbedded()
    {
        for (const char *name : { "login_vector", "building", "profile", "key", "barcode" }) {
            QSvgRenderer svg(QStringLiteral(":/assets/svg/%1.svg").arg(name));
            QVERIFY2(svg.isValid(), name);
        }
        for (const char *name : { "login_image_1", "login_image_2" }) {
            const QImage image(QStringLiteral(":/assets/png/%1.webp").arg(name));
            QVERIFY2(!image.isNull(), name);
        }
    }

    // Proportions and the colours of the bands, top to bottom at the middle of the fly.
    void flags()
    {
        const QImage rus(QStringLiteral(":/assets/png/rus.webp"));
        QCOMPARE(rus.width() * 2, rus.height() * 3);
        const int x = rus.width() * 3 / 4;
        QCOMPARE(rus.pixelColor(x, rus.height() / 6), QColor("#FFFFFF"));
        QCOMPARE(rus.pixelColor(x, rus.height() / 2), QColor("#0039A6"));
        QCOMPARE(rus.pixelColor(x, rus.height() * 5 / 6), QColor("#D52B1E"));

        const QImage uzb(QStringLiteral(":/assets/png/uzb.webp"));
        QCOMPARE(uzb.width(), uzb.height() * 2);
        const int fly = uzb.width() * 7 / 8;
        QCOMPARE(uzb.pixelColor(fly, uzb.height() / 6), QColor("#0099B5"));
        QCOMPARE(uzb.pixelColor(fly, uzb.height() / 2), QColor("#FFFFFF"));
        QCOMPARE(uzb.pixelColor(fly, uzb.height() * 5 / 6), QColor("#1EB53A"));
        int red = 0;
        for (int y = 0; y < uzb.height(); ++y)
            red += uzb.pixelColor(fly, y).name() == QStringLiteral("#ce1126");
        QCOMPARE(red, 2); // two thin fimbriations
        int white = 0; // crescent and stars on the blue band
        for (int y = 0; y < uzb.height() / 3 - 1; ++y)
            for (int col = 0; col < uzb.width() / 2; ++col)
                white += uzb.pixelColor(col, y).lightness() > 200;
        QVERIFY(white > 20);
    }

    // Every painted pixel has the tint, only its coverage varies; the fit mode decides where.
    void tintedPicture_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("topRowPainted"); // the row 10 px from the top
        QTest::newRow("key fit") << "key" << int(TintedImage::PreserveAspectFit) << false;
        QTest::newRow("barcode fit") << "barcode" << int(TintedImage::PreserveAspectFit) << false;
        QTest::newRow("barcode crop") << "barcode" << int(TintedImage::PreserveAspectCrop) << true;
        QTest::newRow("pattern crop")
            << "login_vector" << int(TintedImage::PreserveAspectCrop) << true;
    }

    void tintedPicture()
    {
        QFETCH(QString, source);
        QFETCH(int, mode);
        QFETCH(bool, topRowPainted);
        TintedImage item;
        item.setSource(QUrl("qrc:/assets/svg/" + source + ".svg"));
        QVERIFY(item.implicitWidth() > 0);
        item.setColor(QColor(0x01, 0x2C, 0x75));
        item.setFillMode(TintedImage::FillMode(mode));
        item.setSize({ 120, 120 });
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item.paint(&painter);
        painter.end();
        image = image.convertToFormat(QImage::Format_ARGB32);

        int painted = 0, blank = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 0) {
                    ++blank;
                    continue;
                }
                ++painted;
                if (c.alpha() < 64)
                    continue; // too faint for its colour to survive premultiplication
                QVERIFY2(qAbs(c.red() - 0x01) <= 3 && qAbs(c.green() - 0x2C) <= 3
                        && qAbs(c.blue() - 0x75) <= 3,
                    qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(c.name())));
            }
        }
        QVERIFY(painted > 200);
        QVERIFY(blank > 200);
        bool top = false;
        for (int x = 0; x < image.width(); ++x)
            top = top || image.pixelColor(x, 10).alpha() > 0;
        QCOMPARE(top, topRowPainted);
    }
};

QTEST_MAIN(TestFontsPictures)
#include "tst_fonts_pictures.moc"
