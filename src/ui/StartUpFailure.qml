import QtQuick

// Why the kiosk cannot start, for the person in front of the device: a kiosk's standard error
// and log are seen by nobody there. Closes on a click or a key, or by itself after a while.
Window {
    id: root

    // The system's own words for the failure, shown as they are.
    required property string reason
    // "unwritable": this user cannot use the settings files (kept as they are); "inUse":
    // another program held them for the whole wait; "other".
    property string cause: "other"
    property int closeAfterMs: 60000
    readonly property int seconds: Math.round(root.closeAfterMs / 1000)

    width: 1280
    height: 800
    visible: true
    color: "#FFFFFF"
    // Tools find the window by this name (window managers' rules, scripts): not translated.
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
            text: qsTr("The price checker cannot open its settings")
            color: "#C62828"
            font.family: "Montserrat600"
            font.pixelSize: 36
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "failureSentence"
            width: parent.width
            visible: root.cause !== "other"
            text: root.cause === "unwritable"
                ? qsTr("The settings file cannot be written by this user.")
                : qsTr("The settings file is in use by another program.")
            color: "#1B1B1F"
            font.family: "Montserrat600"
            font.pixelSize: 26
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
            objectName: "failureAdvice"
            text: (root.cause === "unwritable"
                    ? qsTr("Nothing was deleted and the device stays signed in. Give this user "
                        + "the right to change the file (or remove the read-only mark), then "
                        + "start the price checker again.")
                    : qsTr("Another program may be using them, for example a support command "
                        + "that is still running, a backup or an antivirus tool. Close it, or "
                        + "restart the device."))
                + " " + qsTr("This window closes by itself in %1 s, and the kiosk ends with "
                    + "exit code 2.").arg(root.seconds)
            color: "#5F6368"
            font.family: "Montserrat400"
            font.pixelSize: 18
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
