import QtQuick
import PriceChecker

// The login card, 850 x 500, centred in the page with its shadow: the white left panel holds
// the page's content, the right panel shows the picture under a dark veil and the product
// name, and reacts to a tap and a long press. A focus scope, so that the page's own focus
// stays inside it.
FocusScope {
    id: root

    required property url imageAsset
    default property alias content: contentSlot.data

    // Free space kept around a scaled-down card.
    readonly property real margin: 16

    signal imageTap()
    signal imageLongPress()

    // The card keeps its 850 x 500 wherever that fits with a margin around it; on a smaller
    // screen the card, its shadow and everything on it are scaled down together.
    Item {
        id: frame

        objectName: "loginCardFrame"
        anchors.centerIn: parent
        width: card.width
        height: card.height
        scale: Math.max(0.1, Math.min(1, (root.width - 2 * root.margin) / card.width,
                                      (root.height - 2 * root.margin) / card.height))

        CardShadow {
            anchors.centerIn: card
            width: card.width + 2 * extent
            height: card.height + 2 * extent
            color: Qt.rgba(0, 0, 0, 0.5)
            cornerRadius: 50
            blurRadius: 50
            spreadRadius: 10
        }

        Item {
            id: card

            objectName: "loginCard"
            width: 850
            height: 500

            RoundedPanel {
                id: leftPanel

                width: card.width / 2
                height: card.height
                color: "#FFFFFF"
                topLeftRadius: 50
                bottomLeftRadius: 50

                Item {
                    id: contentSlot

                    anchors.fill: parent
                    anchors.leftMargin: 50
                    anchors.topMargin: 70
                    anchors.rightMargin: 70
                    anchors.bottomMargin: 25
                }
            }

            RoundedPanel {
                objectName: "cardPicture"
                x: card.width / 2
                width: card.width / 2
                height: card.height
                source: root.imageAsset
                color: Qt.rgba(0, 0, 0, 0.64)
                topRightRadius: 50
                bottomRightRadius: 50

                Text {
                    anchors.centerIn: parent
                    text: "Velkor"
                    color: "#FFFFFF"
                    font.family: "Montserrat500"
                    font.pixelSize: 25
                    font.letterSpacing: 0.3
                    horizontalAlignment: Text.AlignHCenter
                }

                // A long press is not also a tap.
                MouseArea {
                    objectName: "cardPictureArea"
                    anchors.fill: parent
                    onClicked: root.imageTap()
                    onPressAndHold: root.imageLongPress()
                }
            }
        }
    }
}
