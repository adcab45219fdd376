pragma ComponentBehavior: Bound

import QtQuick
import PriceChecker

// The prices of the item on the card, in the given order: one row per price, the label at
// the left and the amount, large and bold, at the right, with a thin line between rows. It is
// exactly as tall as its rows and never scrolls.
//
// An amount is never cut: when the rows would be taller together than availableHeight, or an
// amount wider than its row leaves room for, every amount's figures shrink alike until all fit
// (a label shrinks with the height, or a little when it is wide, and then ends in "…").
Column {
    id: root

    required property list<priceModel> prices
    // Height the rows may take together; by default as much as they like.
    property real availableHeight: 1e9
    readonly property real valueSize: 32
    readonly property real labelSize: 12
    // Space kept between a label and its amount.
    readonly property real gap: 2 * SizeConfig.horizontal
    // A label keeps at least this share of its row when the amount is wide.
    readonly property real labelShare: 0.3
    readonly property real heightFit: {
        const count = root.prices.length
        if (count === 0)
            return 1
        const rowHeight = Math.max(valueMetrics.height, labelMetrics.height) * 1.02 + 1
        return Math.min(1, (root.availableHeight - (count - 1)) / (count * rowHeight))
    }
    readonly property real widthFit: {
        let fit = 1
        for (const price of root.prices) {
            const value = valueMetrics.advanceWidth(MoneyFormat.moneyFormat(price.value))
            const label = Math.min(labelMetrics.advanceWidth(price.name + ":"),
                                   root.width * root.labelShare)
            if (value > 0)
                fit = Math.min(fit, 0.97 * (root.width - root.gap - label) / value)
        }
        return fit
    }
    // A label wider than its share shrinks too, down to 60 %, before it ends in "…".
    readonly property real labelWidthFit: {
        let fit = 1
        const room = root.width * root.labelShare
        for (const price of root.prices) {
            const label = labelMetrics.advanceWidth(price.name + ":")
            if (label > room)
                fit = Math.min(fit, room / label)
        }
        return Math.max(0.6, fit)
    }
    // Whole pixels, rounded down, so that what was measured is what is drawn.
    readonly property real fittedValueSize: root.fitted(root.valueSize,
                                                        Math.min(root.heightFit, root.widthFit))
    readonly property real fittedLabelSize: root.fitted(root.labelSize,
                                                        Math.min(root.heightFit,
                                                                 root.labelWidthFit))

    function fitted(size: real, fit: real): real {
        if (fit >= 1 || SizeConfig.sp <= 0)
            return size
        return Math.max(1, Math.floor(size * SizeConfig.sp * Math.max(0, fit))) / SizeConfig.sp
    }

    // One price row: "label:" at the left, the amount at the right edge, centred on each
    // other, as tall as the taller text.
    component BuildItem: Rectangle {
        id: row

        required property string label
        required property string valueText
        required property real valueSize
        required property int valueWeight
        required property real labelSize
        required property color rowColor

        objectName: "priceRow"
        height: Math.max(labelLine.implicitHeight, valueLine.implicitHeight)
        color: row.rowColor

        Inter500Text {
            id: labelLine

            objectName: "priceLabelText"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, row.width - valueLine.width - root.gap))
            elide: Text.ElideRight
            size: row.labelSize
            text: row.label + ":"
        }

        Inter500Text {
            id: valueLine

            objectName: "priceValueText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            size: row.valueSize
            fontWeight: row.valueWeight
            text: row.valueText
        }
    }

    width: parent ? parent.width : 0

    FontMetrics {
        id: valueMetrics

        font: CheckScreenState.textStyleInter500(root.valueSize, Font.Bold, SizeConfig.sp).font
    }

    FontMetrics {
        id: labelMetrics

        font: CheckScreenState.textStyleInter500(root.labelSize, Font.Normal, SizeConfig.sp).font
    }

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
                color: CheckScreenState.themeModel.barColor
            }

            BuildItem {
                width: entry.width
                label: entry.present ? root.prices[entry.index].name : ""
                valueText: entry.present
                           ? MoneyFormat.moneyFormat(root.prices[entry.index].value) : ""
                valueSize: root.fittedValueSize
                valueWeight: Font.Bold
                labelSize: root.fittedLabelSize
                rowColor: CheckScreenState.themeModel.cardColor
            }
        }
    }
}
