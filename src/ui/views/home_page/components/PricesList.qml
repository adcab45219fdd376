pragma ComponentBehavior: Bound

import QtQuick
import PriceChecker

// The figures of the item on the card (CheckScreenState.cardPrices), in the given order: one
// row per figure, the label and the amount, large and bold, at the right, with a thin line
// between rows; a main figure first is the largest, the ones after it smaller. It is exactly
// as tall as its rows and never scrolls.
//
// The sizes come from the card (ItemCardSizes), worked out once per card size and item: every
// amount of an item is drawn at one size, and beside its figures a label takes what width
// they leave, wrapping to a second line before it ends in "…". With labelAbove the label
// takes a line of its own over its figures.
Column {
    id: root

    required property list<cardPrice> prices
    required property real valueSize
    // The figures after a main one.
    required property real minorValueSize
    required property real labelSize
    required property bool labelAbove
    required property int labelLines
    // Space kept between a label and its amount on one line.
    required property real gap

    // One price row, as tall as its texts: "label:" at the left and the amount at the right
    // edge, centred on each other, or the label over the amount.
    component PriceRow: Rectangle {
        id: row

        required property string label
        required property string valueText
        required property real valueSize
        required property int valueWeight
        required property real labelSize
        required property color rowColor
        // The card's main figure: what the customer pays.
        property bool main: false

        objectName: "priceRow"
        height: root.labelAbove ? labelLine.height + valueLine.height
                                : Math.max(labelLine.height, valueLine.height)
        color: row.rowColor

        Inter500Text {
            id: labelLine

            objectName: "priceLabelText"
            anchors.left: parent.left
            y: root.labelAbove ? 0 : (row.height - height) / 2
            // As wide as it is on one line where the figures leave room, so that a new amount
            // beside an unchanged label leaves the label as it was.
            width: root.labelAbove ? row.width
                                   : Math.max(0, Math.min(Math.ceil(labelMetrics.advanceWidth),
                                                          row.width - valueLine.width - root.gap))
            // Between words only: the card's sizes leave room for the longest word.
            wrapMode: Text.WordWrap
            maximumLineCount: root.labelLines
            elide: Text.ElideRight
            size: row.labelSize
            text: row.label + ":"

            TextMetrics {
                id: labelMetrics

                font: labelLine.font
                text: labelLine.text
            }
        }

        Inter500Text {
            id: valueLine

            objectName: "priceValueText"
            anchors.right: parent.right
            y: root.labelAbove ? labelLine.height : (row.height - height) / 2
            size: row.valueSize
            fontWeight: row.valueWeight
            text: row.valueText
            // Above its glyph cache's limit Qt's raster engine fills each glyph from its outline at
            // every repaint: there the glyph pictures over it draw the figures and the text
            // only keeps the layout. Smaller figures come from Qt's glyph cache as they are,
            // hinted as the platform hints them.
            readonly property bool fromPictures:
                font.pixelSize * Screen.devicePixelRatio > glyphs.glyphCacheLimit
            color: fromPictures ? "transparent" : style.color

            FigureGlyphs {
                id: glyphs
                objectName: "priceValueGlyphs"
                anchors.fill: parent
                visible: valueLine.fromPictures
                text: visible ? valueLine.text : ""
                font: valueLine.font
                color: valueLine.style.color
            }
        }
    }

    width: parent ? parent.width : 0

    // Counted, not the list itself: a new item with as many prices keeps its rows and changes
    // only the texts that differ, so that a scan repaints only those.
    Repeater {
        model: root.prices.length

        Column {
            id: entry

            required property int index
            // False for a moment while a shorter list replaces a longer one, before the
            // surplus rows go.
            readonly property bool present: entry.index < root.prices.length

            width: root.width

            // Between rows only: none before the first.
            Rectangle {
                objectName: "priceSeparator"
                visible: entry.index > 0
                width: entry.width
                height: 1
                color: CheckScreenState.theme.barColor
            }

            PriceRow {
                readonly property bool minor: entry.index > 0 && root.prices.length > 0
                                              && root.prices[0].main

                main: entry.present && root.prices[entry.index].main
                width: entry.width
                label: entry.present ? root.prices[entry.index].label : ""
                valueText: entry.present ? root.prices[entry.index].valueText : ""
                valueSize: minor ? root.minorValueSize : root.valueSize
                valueWeight: Font.Bold
                labelSize: root.labelSize
                rowColor: CheckScreenState.theme.cardColor
            }
        }
    }
}
