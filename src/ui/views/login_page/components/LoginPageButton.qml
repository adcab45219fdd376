import QtQuick

// The card's primary button: the caption in white with 20 on each side, accent blue while it
// takes presses, the same blue at 40 % while it does not. Tab reaches it, and Enter or Space
// presses it like a click; an accent ring shows that it has the keyboard.
Rectangle {
    id: root

    required property string label
    property bool isEnabled: false

    signal press()

    implicitWidth: caption.implicitWidth + 2 * 20
    implicitHeight: 45
    radius: 4
    color: root.isEnabled ? "#0029FF" : Qt.rgba(0, 41 / 255, 1, 0.4)
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter
                && event.key !== Qt.Key_Space)
            return
        if (root.isEnabled && !event.isAutoRepeat)
            root.press()
        event.accepted = true
    }

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -4
        visible: root.activeFocus
        radius: root.radius + 4
        color: "transparent"
        border.color: "#0029FF"
        border.width: 2
    }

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
