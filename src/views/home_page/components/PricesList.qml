pragma ComponentBehavior: Bound

import QtQuick
import PriceChecker

// The prices of the item on the card, in the given order: one row per price, the label at
// the left and the amount, large and bold, at the right, with a thin line between rows. It is
// exactly as tall as its rows and never scrolls.
Column {
    id: root

    required property list<priceModel> prices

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
            width: Math.min(implicitWidth, row.width - valueLine.width)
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

    Repeater {
        model: root.prices

        Column {
            id: entry

            required property priceModel modelData
            required property int index

            width: root.width

            // Between rows only: none before the first.
            Rectangle {
                objectName: "priceSeparator"
                visible: entry.index > 0
                width: entry.width
                height: 1
                color: AppearanceProvider.themeModel.barColor
            }

            BuildItem {
                width: entry.width
                label: entry.modelData.name
                valueText: MyTimeStringHelper.moneyFormat(entry.modelData.value)
                valueSize: 32
                valueWeight: Font.Bold
                labelSize: 12
                rowColor: AppearanceProvider.themeModel.cardColor
            }
        }
    }
}
