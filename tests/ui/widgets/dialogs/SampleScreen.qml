import QtQuick

// Something to show beneath the dialogs: a light page with a heading and a card.
Rectangle {
    id: root

    objectName: "sampleScreen"
    color: "#F2F4F8"

    Text {
        x: 48
        y: 40
        text: "Consultation Price"
        color: "#1A1A1A"
        font.family: "Montserrat600"
        font.pixelSize: 40
    }

    Rectangle {
        x: 48
        y: 140
        width: parent.width - 96
        height: parent.height - 220
        radius: 24
        color: "#FFFFFF"

        Text {
            anchors.centerIn: parent
            text: "Please, scan the barcode"
            color: "#5A5A5A"
            font.family: "Montserrat500"
            font.pixelSize: 28
        }
    }
}
