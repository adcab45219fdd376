pragma ComponentBehavior: Bound

import QtQuick
import PriceChecker

// One entry of ScreenStackView: shows the entry's item and plays its transition; a dialog's
// host adds the dimmed barrier.
FocusScope {
    id: root

    // Where the host is in its life. A replaced host stays drawn, still, until the entry above
    // it has arrived; a finished one waits only for its deletion.
    enum Phase {
        Arriving,
        Shown,
        Leaving,
        Replaced,
        Finished
    }

    required property ScreenEntry entry
    required property ScreenStackLink link
    // Whether the entry arrives with its transition or in place at once.
    required property bool animated
    property int phase: ScreenStackHost.Arriving

    // The stack's view redraws its hosts: what shows, what goes, who has the focus.
    signal settleRequested()

    function enter() {
        const item = root.link.instantiate(root.entry, slot)
        if (item && root.entry.isDialog)
            item.anchors.centerIn = slot
        else if (item)
            item.anchors.fill = slot
        if (item)
            item.focus = true
        if (!root.animated || root.entry.transitionDuration === 0) {
            root.entry.progress = 1
            root.phase = ScreenStackHost.Shown
            return
        }
        root.entry.progress = 0
        animation.from = 0
        animation.to = 1
        animation.start()
    }

    function leave() {
        root.phase = ScreenStackHost.Leaving
        animation.stop()
        if (root.entry.transitionDuration === 0) {
            root.finish()
            root.settleRequested()
            return
        }
        animation.from = root.entry.progress
        animation.to = 0
        animation.start()
    }

    function finish() {
        if (root.phase === ScreenStackHost.Finished)
            return
        const entry = root.entry
        root.phase = ScreenStackHost.Finished
        root.visible = false
        root.destroy()
        root.link.release(entry)
    }

    Component.onCompleted: root.enter()
    width: root.parent ? root.parent.width : 0
    height: root.parent ? root.parent.height : 0
    x: root.entry.offsetX * root.width
    opacity: root.entry.fadeOpacity
    enabled: root.phase === ScreenStackHost.Arriving || root.phase === ScreenStackHost.Shown

    NumberAnimation {
        id: animation

        target: root.entry
        property: "progress"
        duration: root.entry.transitionDuration
        easing.type: Easing.Linear
        onFinished: {
            if (root.phase === ScreenStackHost.Leaving)
                root.finish()
            else if (root.phase === ScreenStackHost.Arriving)
                root.phase = ScreenStackHost.Shown
            root.settleRequested()
        }
    }

    // Dialogs dim what is beneath; a click there dismisses the dismissible ones. For
    // screens it keeps clicks and wheel turns from reaching the entries beneath.
    Rectangle {
        anchors.fill: parent
        color: root.entry.isDialog ? "#8A000000" : "transparent"
    }

    MouseArea {
        objectName: "screenStackBarrier"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
        onClicked: {
            if (root.entry.isDialog && root.entry.barrierDismissible
                    && ScreenStack.top === root.entry)
                ScreenStack.pop()
        }
    }

    Item {
        id: slot

        anchors.fill: parent

        // Clicks on a dialog's own box are not clicks outside it.
        MouseArea {
            readonly property Item content: root.entry.item

            x: content ? content.x : 0
            y: content ? content.y : 0
            width: content ? content.width : 0
            height: content ? content.height : 0
            visible: root.entry.isDialog
            acceptedButtons: Qt.AllButtons
        }
    }
}
