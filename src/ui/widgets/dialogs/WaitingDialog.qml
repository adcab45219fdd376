import QtQuick
import QtQuick.Controls.Basic

// A spinner over a text, shown while the login flow waits. It has no buttons; whoever opened
// it takes it away. It keeps every key, Tab and Esc among them, from the screen beneath.
Rectangle {
    id: root

    required property string text

    objectName: "waitingDialog"
    implicitWidth: 280
    implicitHeight: body.height + 2 * 24
    radius: 16
    color: "#FFFFFF"
    Keys.onPressed: event => event.accepted = true

    Rectangle {
        id: body

        objectName: "dialogBody"
        anchors.centerIn: parent
        width: parent.width - 2 * 24
        height: 100
        color: "#FFFFFF"

        Column {
            anchors.centerIn: parent
            width: parent.width
            spacing: 10

            BusyIndicator {
                objectName: "waitingSpinner"
                anchors.horizontalCenter: parent.horizontalCenter
                implicitWidth: 40
                implicitHeight: 40
                running: true
                palette.dark: "#0029FF"
            }

            Text {
                objectName: "dialogText"
                width: parent.width
                text: root.text
                color: "#000000"
                font.family: "Montserrat400"
                font.pixelSize: 14
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
