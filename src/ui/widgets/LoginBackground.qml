import QtQuick
import PriceChecker

// The login screen's backdrop: navy, with the line artwork in dark blue covering the window
// (proportions kept, overflow cut off). What is declared inside is drawn over it.
Rectangle {
    id: root

    default property alias foreground: foregroundLayer.data

    color: "#121A27"

    TintedImage {
        objectName: "backgroundArtwork"
        anchors.fill: parent
        source: "qrc:/assets/svg/login_vector.svg"
        color: "#012C75"
        fillMode: TintedImage.PreserveAspectCrop
    }

    Item {
        id: foregroundLayer

        anchors.fill: parent
    }
}
