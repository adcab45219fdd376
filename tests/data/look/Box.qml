import QtQuick

Rectangle {
    id: root

    objectName: "box"
    width: 100
    height: 100
    color: "white"
}
