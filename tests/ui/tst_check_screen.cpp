#include "style/app_fonts.h"

#include <QFontInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace
{
// Repeater delegates are not QObject children of the screen, so search the item tree.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}
} // namespace

// Renders the check screen offscreen to look_check_screen.png in the build folder, for a
// person to look at, and checks that each family drew with its own font.
class TestCheckScreen : public QObject
{
    Q_OBJECT
private slots:
    void render()
    {
        registerLoginFonts();
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(PC_TEST_DATA_DIR "/look/CheckScreen.qml"));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (const QString &family : QStringList {
                 "Inter500", "Montserrat400", "Montserrat500", "Montserrat600", "Montserrat800" }) {
            auto *text = findItem(view.rootObject(), "font_" + family);
            QVERIFY(text);
            QCOMPARE(QFontInfo(text->property("font").value<QFont>()).family(), family);
        }
        const QImage image = view.grabWindow();
        QCOMPARE(image.size(), QSize(1280, 800));
        QVERIFY(image.save(PC_BINARY_DIR "/look_check_screen.png"));
    }
};

QTEST_MAIN(TestCheckScreen)
#include "tst_check_screen.moc"
