import QtQuick

// The connectivity gate's message: built like the message dialog, always with the short box.
MessageDialog {
    id: root

    objectName: "noInternetDialog"
    growsWithText: false
}
