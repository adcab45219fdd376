import QtQuick
import PriceChecker

// Shown while the device has no complete sign-in saved. The device is provisioned with
// price-checker-admin until the sign-in pages exist.
Rectangle {
    id: root

    objectName: "loginPage"
    color: AppearanceProvider.themeModel.backgroundColor

    Inter500Text {
        objectName: "notSignedInText"
        anchors.centerIn: parent
        size: 12
        fontWeight: Font.Bold
        text: LanguageProvider.currentLanguage === 0 ? "This device is not signed in."
            : LanguageProvider.currentLanguage === 2 ? "Qurilma tizimga kirmagan."
            : "Устройство не авторизовано."
    }
}
