import QtQuick
import PriceChecker

// The item card's line for a weighed item, when its code says so: the pack's weight, which
// the figures marked per kilogram above it are for. What the pack costs is the card's main
// figure (CheckScreenState.cardPrices). No line at all for other codes.
Item {
    id: root

    readonly property string weightText: CheckScreenState.packWeight.length > 0
                                         ? qsTr("Weight") + ": "
                                           + CheckScreenState.packWeight + " "
                                           + qsTr("kg")
                                         : ""

    objectName: "packLine"
    visible: root.weightText.length > 0
    height: root.visible ? weightLine.height : 0

    Inter500Text {
        id: weightLine

        objectName: "packWeightText"
        anchors.left: parent.left
        width: Math.min(implicitWidth, root.width)
        size: 12
        fontWeight: Font.Bold
        wrapMode: Text.WordWrap
        text: root.weightText
    }
}
