#include <QColor>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <algorithm>

namespace
{
// A Text drawn by Qt beside the same text drawn in no colour with glyph pictures over it, on
// white, as the item card draws its figures.
const QByteArray scene = R"(
import QtQuick
import PriceChecker

Rectangle {
    property alias text: reference.text
    property alias pixelSize: reference.font.pixelSize
    property alias textColor: reference.color
    property real textX: 8
    property real textDY: 0

    width: 1600
    height: 1000
    color: "white"

    Text {
        id: reference

        objectName: "reference"
        x: parent.textX
        y: 8 + parent.textDY
        font.family: "Inter500"
        font.bold: true
        color: "#202020"
    }

    Text {
        id: drawn

        objectName: "drawn"
        x: parent.textX
        y: 500 + parent.textDY
        font: reference.font
        text: reference.text
        color: "transparent"

        FigureGlyphs {
            anchors.fill: parent
            text: drawn.text
            font: drawn.font
            color: reference.color
        }
    }
}
)";

// Pixels of `a` and `b` (of one size) of which a colour differs by more than half the range, and
// the dark ones of `a`.
struct Difference {
    int differing = 0;
    int dark = 0;
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int ga = qGray(a.pixel(x, y));
            d.dark += ga < 128;
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            d.differing += std::max({ std::abs(qRed(pa) - qRed(pb)),
                               std::abs(qGreen(pa) - qGreen(pb)), std::abs(qBlue(pa) - qBlue(pb)) })
                > 128;
        }
    }
    return d;
}
// The centre of a drawing's ink, its darkness as the weight: where a glyph stands, to a
// fraction of a pixel.
QPointF inkCentre(const QImage &image)
{
    qreal sum = 0;
    QPointF weighted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const qreal ink = 255 - qGray(image.pixel(x, y));
            sum += ink;
            weighted += ink * QPointF(x, y);
        }
    }
    return sum > 0 ? weighted / sum : QPointF(-1, -1);
}
} // namespace

class TestFigureGlyphs : public QObject
{
    Q_OBJECT

    QQuickView m_view;
    QQuickItem *m_root = nullptr;

    QRect box(const char *name) const
    {
        auto *item = m_root->findChild<QQuickItem *>(QString::fromLatin1(name));
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
            .toAlignedRect()
            .adjusted(-2, -2, 2, 2);
    }

    // What Qt drew of the text and what the glyph pictures drew of it.
    std::pair<QImage, QImage> drawings()
    {
        const QImage shot = m_view.grabWindow();
        return { shot.copy(box("reference")), shot.copy(box("drawn")) };
    }

private slots:
    void initTestCase()
    {
        // The kiosk's scene graph on a machine without a graphics adapter.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_view.engine());
        component.setData(scene, QUrl());
        m_root = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(m_root, qPrintable(component.errorString()));
        m_view.setContent(QUrl(), nullptr, m_root);
        m_view.resize(1600, 1000);
        m_view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_view));
    }

    // Every size from just past Qt's glyph cache (the card draws smaller figures as Text) to far
    // past it, at whole and part pixels, with every sign an amount has; one text after another in
    // the same pictures, and new ones for a new size or colour (then another text in them: more
    // glyphs than before, fewer).
    void drawsWhatTheTextDraws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<QColor>("color");
        const QColor ink(0x20, 0x20, 0x20);
        const QColor red(0xd0, 0, 0);
        QTest::newRow("just past the glyph cache") << "12,400.75" << 65 << 8.0 << ink;
        QTest::newRow("card figures") << "12,400.75" << 171 << 8.0 << ink;
        QTest::newRow("another amount, same size") << "-98,316.02" << 171 << 8.0 << ink;
        QTest::newRow("another colour") << "-98,316.02" << 171 << 8.0 << red;
        QTest::newRow("another amount, same colour") << "7.5" << 171 << 8.0 << red;
        QTest::newRow("part of a pixel") << "13,500" << 171 << 8.4 << ink;
        QTest::newRow("larger than any cache") << "0.5 ∞" << 380 << 8.75 << ink;
        // One size, one colour: the glyphs of each amount move to their new places and the
        // nodes of the last one are kept, fewer of them, then more.
        QTest::newRow("amounts in turn: 1,000.00") << "1,000.00" << 171 << 8.0 << ink;
        QTest::newRow("amounts in turn: 500.00") << "500.00" << 171 << 8.0 << ink;
        QTest::newRow("amounts in turn: 5,000.00") << "5,000.00" << 171 << 8.0 << ink;
        QTest::newRow("amounts in turn: 5,000.00 a quarter on") << "5,000.00" << 171 << 8.25 << ink;
    }

    void drawsWhatTheTextDraws()
    {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(qreal, left);
        QFETCH(QColor, color);
        m_root->setProperty("textColor", color);
        m_root->setProperty("text", text);
        m_root->setProperty("pixelSize", pixelSize);
        m_root->setProperty("textX", left);
        const auto [reference, drawn] = drawings();
        QCOMPARE(drawn.size(), reference.size());
        Difference d = compare(reference, drawn);
        // Qt may round the baseline of the smaller sizes to the pixel above or below.
        for (const int dy : { -1, 1 }) {
            QImage moved(drawn.size(), QImage::Format_RGB32);
            moved.fill(Qt::white);
            QPainter(&moved).drawImage(0, dy, drawn);
            const Difference shifted = compare(reference, moved);
            d.differing = std::min(d.differing, shifted.differing);
        }
        QVERIFY2(d.dark > pixelSize * pixelSize / 10, qPrintable(QString::number(d.dark)));
        // Otherwise glyphs stand within a quarter of a pixel of Qt's places: only some edges
        // differ.
        QVERIFY2(d.differing * 25 < d.dark,
            qPrintable(QStringLiteral("%1 of %2 dark pixels differ").arg(d.differing).arg(d.dark)));
        const Difference none = compare(drawn, reference);
        QVERIFY(std::abs(none.dark - d.dark) * 25 < d.dark);
    }

    // One digit at every quarter of a pixel across and down, and between them: its picture
    // stands where Qt draws the digit, within a quarter of a pixel, both ways.
    void glyphAtItsPartOfAPixel_data()
    {
        QTest::addColumn<qreal>("dx");
        QTest::addColumn<qreal>("dy");
        for (const qreal dx : { 0.0, 0.25, 0.5, 0.75, 0.4, 0.9 })
            QTest::addRow("across %.2f", dx) << dx << 0.0;
        for (const qreal dy : { 0.25, 0.5, 0.75, 0.6 })
            QTest::addRow("down %.2f", dy) << 0.0 << dy;
        QTest::newRow("both 0.75") << 0.75 << 0.75;
    }

    void glyphAtItsPartOfAPixel()
    {
        QFETCH(qreal, dx);
        QFETCH(qreal, dy);
        m_root->setProperty("textColor", QColor(0x20, 0x20, 0x20));
        m_root->setProperty("text", QStringLiteral("8"));
        m_root->setProperty("pixelSize", 171);
        m_root->setProperty("textX", 8.0 + dx);
        m_root->setProperty("textDY", dy);
        const auto [reference, drawn] = drawings();
        m_root->setProperty("textDY", 0.0);
        QCOMPARE(drawn.size(), reference.size());
        const QPointF off = inkCentre(drawn) - inkCentre(reference);
        QVERIFY2(std::abs(off.x()) <= 0.25 && std::abs(off.y()) <= 0.25,
            qPrintable(QStringLiteral("off by %1, %2 px").arg(off.x()).arg(off.y())));
    }
};

QTEST_MAIN(TestFigureGlyphs)
#include "tst_figure_glyphs.moc"
