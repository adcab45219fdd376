#pragma once

#include "ui/providers/card_prices.h"

#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// How large the item card draws its texts, so that the card fills the room between the header
// and the status bar. Sizes are in font units (SizeConfig.sp), each a whole number of pixels.
//
// The rules, in the order they are applied:
// 1. The card's height less the SKU line (and the optional line under the prices) is shared
//    by the name, kept three lines tall whatever its length, and the price rows.
// 2. For the number of prices, the figures take the largest size at which the rows fill that
//    height and a price of up to five whole digits and cents (99,999.99, in the card's money
//    shape) fits the width; never below 32 unless the rows do not fit the height at 32. Labels
//    and the name are 12 then. When the first figure is the main one, the others are drawn at
//    minorShare of its size (up to the labels' size, never past mostMinorShare of it), and
//    only the main one is held to 32.
// 3. On a tall screen the label goes above its figures when that gives larger figures (few
//    prices); otherwise it stays beside them, with a quarter of the width kept for it (45 % on
//    a tall screen, where it has one line).
// 4. The name and the labels grow into the height left over, up to twice their size and never
//    past half the figures' size.
// 5. An item with a price too long for the width draws all its figures at the size at which
//    the longest fits; on a tall screen a label too long for one line takes two, and the
//    figures shrink if the rows need it. Nothing else of the item changes the sizes, so that
//    two items with as many prices show their figures alike.
class ItemCardSizes : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The card's inner room in pixels, and the height in it that the SKU line and any line
    // under the prices take.
    Q_PROPERTY(qreal cardWidth READ cardWidth WRITE setCardWidth NOTIFY inputsChanged)
    Q_PROPERTY(qreal cardHeight READ cardHeight WRITE setCardHeight NOTIFY inputsChanged)
    Q_PROPERTY(
        qreal reservedHeight READ reservedHeight WRITE setReservedHeight NOTIFY inputsChanged)
    Q_PROPERTY(bool portrait READ portrait WRITE setPortrait NOTIFY inputsChanged)
    Q_PROPERTY(QList<CardPrice> prices READ prices WRITE setPrices NOTIFY inputsChanged)
    // The widest figure to find room for (CheckScreenState.referenceFigure); its digits are
    // measured as the widest digit.
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY inputsChanged)
    // Pixels per font unit (SizeConfig.sp).
    Q_PROPERTY(qreal unit READ unit WRITE setUnit NOTIFY inputsChanged)

    Q_PROPERTY(qreal valueSize READ valueSize NOTIFY sizesChanged)
    // The figures after a main one.
    Q_PROPERTY(qreal minorValueSize READ minorValueSize NOTIFY sizesChanged)
    Q_PROPERTY(qreal labelSize READ labelSize NOTIFY sizesChanged)
    Q_PROPERTY(qreal nameSize READ nameSize NOTIFY sizesChanged)
    // Lines kept for the name whatever its length; past them it ends in "…".
    Q_PROPERTY(int nameLines READ nameLines CONSTANT)
    // Pixels kept for the name: nameLines of its lines.
    Q_PROPERTY(qreal nameBlockHeight READ nameBlockHeight NOTIFY sizesChanged)
    Q_PROPERTY(bool labelAbove READ labelAbove NOTIFY sizesChanged)
    // The most lines a label may take before it ends in "…".
    Q_PROPERTY(int labelLines READ labelLines NOTIFY sizesChanged)
    // Space kept between a label and its figures when they share a line, in pixels.
    Q_PROPERTY(qreal gap READ gap NOTIFY sizesChanged)

public:
    struct Input {
        qreal width = 0;
        qreal height = 0;
        qreal reserved = 0;
        bool portrait = false;
        QList<CardPrice> prices;
        QString reference = QStringLiteral("99,999.99");
        qreal unit = 0;
    };

    // The size of the figures after a main one, as a share of its size.
    static constexpr qreal minorShare = 0.55;
    // ... raised to the labels' size where that is larger, but never past this share.
    static constexpr qreal mostMinorShare = 0.8;

    // Sizes in pixels.
    struct Result {
        int valuePx = 1;
        int minorPx = 1;
        int labelPx = 1;
        int namePx = 1;
        qreal nameBlock = 0;
        bool labelAbove = false;
        int labelLines = 1;
        qreal gap = 0;

        bool operator==(const Result &) const = default;
    };

    static constexpr int nameLineCount = 3;

    static Result compute(const Input &input);

    int nameLines() const { return nameLineCount; }

    using QObject::QObject;

    qreal cardWidth() const { return m_input.width; }
    qreal cardHeight() const { return m_input.height; }
    qreal reservedHeight() const { return m_input.reserved; }
    bool portrait() const { return m_input.portrait; }
    QList<CardPrice> prices() const { return m_input.prices; }
    QString reference() const { return m_input.reference; }
    qreal unit() const { return m_input.unit; }
    void setCardWidth(qreal width);
    void setCardHeight(qreal height);
    void setReservedHeight(qreal height);
    void setPortrait(bool portrait);
    void setPrices(const QList<CardPrice> &prices);
    void setReference(const QString &reference);
    void setUnit(qreal unit);

    qreal valueSize() const { return units(m_result.valuePx); }
    qreal minorValueSize() const { return units(m_result.minorPx); }
    qreal labelSize() const { return units(m_result.labelPx); }
    qreal nameSize() const { return units(m_result.namePx); }
    qreal nameBlockHeight() const { return m_result.nameBlock; }
    bool labelAbove() const { return m_result.labelAbove; }
    int labelLines() const { return m_result.labelLines; }
    qreal gap() const { return m_result.gap; }

    void classBegin() override { m_building = true; }
    void componentComplete() override;

signals:
    void inputsChanged();
    void sizesChanged();

private:
    qreal units(int px) const { return m_input.unit > 0 ? px / m_input.unit : 0; }
    template <typename T> void set(T &field, const T &value);
    void update();

    Input m_input;
    Result m_result;
    bool m_building = false;
};
