// Renders an SVG drawing to a PNG of the drawing's own size; the .webp pictures under
// assets/png are made from these with cwebp. Build and run:
//   g++ -std=c++17 -fPIC render.cpp $(pkg-config --cflags --libs Qt6Svg Qt6Gui) -o render
//   QT_QPA_PLATFORM=offscreen ./render in.svg out.png
//   cwebp -quiet -q 80 out.png -o ../png/name.webp   (flags: -lossless)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid())
        return 1;
    QImage image(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
