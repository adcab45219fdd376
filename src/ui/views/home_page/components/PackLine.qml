import QtQuick
import PriceChecker

// The item card's line for a weighed or packed item, when its code says so: the pack's weight
// at the left and what the pack costs at the right, or under the weight where the card is too
// narrow for both. No line at all for other codes.
Item {
    id: root

    readonly property string weightText: CheckScreenState.packWeight.length > 0
                                         ? LanguageProvider.packWeight + ": "
                                           + CheckScreenState.packWeight + " "
                                           + LanguageProvider.kilogram
                                         : ""
    readonly property string priceText: CheckScreenState.packPrice.length > 0
                                        ? LanguageProvider.packPrice + ": "
                                          + CheckScreenState.packPrice
                                        : ""
    readonly property real gap: 2 * SizeConfig.horizontal
    readonly property bool stacked: weightLine.implicitWidth + root.gap
                                    + priceLine.implicitWidth > root.width
    readonly property real weightHeight: root.weightText.length > 0 ? weightLine.height : 0
    readonly property real priceHeight: root.priceText.length > 0 ? priceLine.height : 0

    objectName: "packLine"
    visible: root.weightText.length > 0 || root.priceText.length > 0
    height: !root.visible ? 0
                          : root.stacked ? root.weightHeight + root.priceHeight
                                         : Math.max(root.weightHeight, root.priceHeight)

    Inter500Text {
        id: weightLine

        objectName: "packWeightText"
        visible: root.weightText.length > 0
        anchors.left: parent.left
        width: Math.min(implicitWidth, root.width)
        size: 12
        fontWeight: Font.Bold
        wrapMode: Text.Wrap
        text: root.weightText
    }

    Inter500Text {
        id: priceLine

        objectName: "packPriceText"
        visible: root.priceText.length > 0
        anchors.right: parent.right
        y: root.stacked ? root.weightHeight : 0
        width: Math.min(implicitWidth, root.width)
        size: 12
        fontWeight: Font.Bold
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
        text: root.priceText
    }
}
