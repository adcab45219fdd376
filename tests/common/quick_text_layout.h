#pragma once

#include <QFont>
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

// One line of a laid-out text: its characters (without the blanks it broke at) and its
// natural width.
struct QuickTextLine {
    QString text;
    qreal width;
};

// The lines that a Qt Quick Text makes of `text` with its font, width and wrap mode, laid out
// in this process as the item lays out its own: with design metrics unless it renders natively.
// Widths measured so come from the same font engine as the item's, whatever its rasteriser
// rounds (QFontMetricsF measures hinted advances, which differ from platform to platform).
inline QList<QuickTextLine> quickTextLines(const QQuickItem *item, const QString &text)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(item->property("wrapMode").toInt()));
    constexpr int nativeRendering = 1; // Text.NativeRendering
    option.setUseDesignMetrics(item->property("renderType").toInt() != nativeRendering);
    QTextLayout layout(text, item->property("font").value<QFont>());
    layout.setTextOption(option);
    const qreal lineWidth = item->width() - item->property("leftPadding").toReal()
        - item->property("rightPadding").toReal();
    QList<QuickTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        lines.append(
            { text.mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth() });
    }
    layout.endLayout();
    return lines;
}
