import QtQuick

Rectangle {
    id: root

    required property string label

    objectName: root.label
    color: "#2050A0"
}
