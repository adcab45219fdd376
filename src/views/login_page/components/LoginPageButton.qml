import QtQuick

// The card's primary button: the caption in white with 20 on each side, accent blue while it
// takes presses, the same blue at 40 % while it does not.
Rectangle {
    id: root

    required property string label
    property bool isEnabled: false

    signal press()

    implicitWidth: caption.implicitWidth + 2 * 20
    implicitHeight: 45
    radius: 4
    color: root.isEnabled ? "#0029FF" : Qt.rgba(0, 41 / 255, 1, 0.4)

    Text {
        id: caption

        anchors.centerIn: parent
        text: root.label
        color: "#FFFFFF"
        font.family: "Montserrat600"
        font.pixelSize: 11
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: root.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (root.isEnabled)
                root.press()
        }
    }
}
