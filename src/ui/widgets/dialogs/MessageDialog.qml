import QtQuick
import QtQuick.Controls.Basic
import PriceChecker

// A message and an "Ok" button. "Ok" removes the top entry of the screen stack, which is this
// dialog while it is shown; so do Enter, Space and Esc, and Tab stays inside the dialog. The
// box under the text is 100 wide, or as wide as its longest word so that lines break only
// between words (up to the window's width); messages longer than 100 UTF-16 code units get a
// taller box.
Rectangle {
    id: root

    required property string text
    // The no-connection dialog keeps the short box whatever its text.
    property bool growsWithText: true
    readonly property int longTextLength: 100
    readonly property real longestWord: {
        let widest = 0
        for (const word of root.text.split(/\s+/))
            widest = Math.max(widest, wordMetrics.advanceWidth(word))
        return Math.ceil(widest) + 1
    }
    readonly property real widestBody: Math.max(100, root.Window.width - 2 * (24 + 16))
    readonly property real bodyWidth: Math.min(Math.max(100, root.longestWord), root.widestBody)

    function handleKey(event: KeyEvent) {
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
        case Qt.Key_Escape:
            // A key still held from what opened the dialog does not close it.
            if (!event.isAutoRepeat)
                ScreenStack.pop()
            event.accepted = true
            break
        case Qt.Key_Tab:
        case Qt.Key_Backtab:
            event.accepted = true
            break
        }
    }

    objectName: "messageDialog"
    implicitWidth: Math.max(280, root.bodyWidth + 2 * 24)
    implicitHeight: content.implicitHeight + 2 * 24
    radius: 16
    color: "#FFFFFF"
    Keys.onPressed: event => root.handleKey(event)

    FontMetrics {
        id: wordMetrics

        font: message.font
    }

    Column {
        id: content

        anchors.centerIn: parent
        width: parent.width - 2 * 24
        spacing: 20

        Rectangle {
            objectName: "dialogBody"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.bodyWidth
            height: root.growsWithText && root.text.length > root.longTextLength ? 150 : 100
            color: "#FFFFFF"
            clip: true

            // A text taller than the box starts at its top and scrolls, instead of losing its
            // first and last lines to the centring.
            Flickable {
                id: scroller

                anchors.fill: parent
                contentWidth: width
                contentHeight: message.height
                boundsBehavior: Flickable.StopAtBounds

                Text {
                    id: message

                    objectName: "dialogText"
                    width: scroller.width
                    height: Math.max(implicitHeight, scroller.height)
                    text: root.text
                    color: "#000000"
                    font.family: "Montserrat400"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Button {
            id: okButton

            objectName: "dialogOkButton"
            anchors.right: parent.right
            text: qsTr("Ok")
            onClicked: ScreenStack.pop()
            Keys.onPressed: event => root.handleKey(event)

            contentItem: Text {
                text: okButton.text
                color: "#FFFFFF"
                font.family: "Montserrat400"
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 64
                implicitHeight: 40
                radius: 20
                color: okButton.down ? Qt.darker("#0029FF", 1.2) : "#0029FF"
            }
        }
    }
}
