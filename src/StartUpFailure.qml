import QtQuick

// Why the kiosk cannot start, for the person in front of the device: a kiosk's standard error
// and log are seen by nobody there. Closes on a click or a key, or by itself after a while.
Window {
    id: root

    required property string reason
    property int closeAfterMs: 60000

    width: 1280
    height: 800
    visible: true
    color: "#FFFFFF"
    title: "Price checker"
    Component.onCompleted: root.requestActivate()

    Timer {
        interval: root.closeAfterMs
        running: true
        onTriggered: root.close()
    }

    Item {
        anchors.fill: parent
        focus: true
        Keys.onPressed: root.close()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.close()
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 900)
        spacing: 24

        Text {
            objectName: "failureHeading"
            width: parent.width
            text: "The price checker cannot open its settings"
            color: "#C62828"
            font.family: "Montserrat600"
            font.pixelSize: 36
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "failureReason"
            width: parent.width
            text: root.reason
            color: "#1B1B1F"
            font.family: "Montserrat500"
            font.pixelSize: 22
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            width: parent.width
            text: "Another program may be using them, for example a support command that is "
                + "still running. Close it, or restart the device. This window closes by itself "
                + "in " + Math.round(root.closeAfterMs / 1000) + " s, and the kiosk ends with "
                + "exit code 2."
            color: "#5F6368"
            font.family: "Montserrat400"
            font.pixelSize: 18
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
