import QtQuick
import PriceChecker

// Draws navigatorKey's entries, bottom first, one host per entry. A host shows its entry's
// item and plays its transition; a dialog's host adds the dimmed barrier. Place it once, filling
// the window; initialPage, when set, becomes the first entry if the stack is empty.
FocusScope {
    id: root

    property url initialPage

    // Hosts are the only children of layer, in stack order; leaving hosts keep their place.
    function hostOf(entry: ScreenEntry): Item {
        for (let i = 0; i < layer.children.length; ++i) {
            if (layer.children[i].entry === entry)
                return layer.children[i]
        }
        return null
    }

    function addHost(entry: ScreenEntry, animated: bool) {
        const host = hostComponent.createObject(layer, { entry: entry })
        host.enter(animated)
    }

    // Hides what a fully arrived screen covers, drops replaced entries once their successor has
    // arrived, and hands the focus to the top entry.
    function settle() {
        let covered = false
        let arrivedAbove = false
        let activeAbove = false
        for (let i = layer.children.length - 1; i >= 0; --i) {
            const host = layer.children[i]
            if (host.replaced && (arrivedAbove || !activeAbove)) {
                host.finish()
                continue
            }
            host.visible = !covered && !host.finished
            if (host.leaving || host.replaced)
                continue
            activeAbove = true
            if (host.arrived) {
                arrivedAbove = true
                if (!host.entry.isDialog)
                    covered = true
            }
        }
        const top = ScreenStack.top ? root.hostOf(ScreenStack.top) : null
        if (top)
            top.focus = true
    }

    focus: true

    Component.onCompleted: {
        ScreenStack.attachView(root)
        const entries = ScreenStack.entryList()
        for (let i = 0; i < entries.length; ++i)
            root.addHost(entries[i], false)
        if (entries.length === 0 && root.initialPage.toString() !== "")
            ScreenStack.pushRoute(ScreenStack.pageRoute(root.initialPage, {}))
        root.settle()
    }

    Connections {
        target: ScreenStack

        function onEntryAdded(entry: ScreenEntry) {
            root.addHost(entry, true)
            root.settle()
        }

        function onEntryRemoved(entry: ScreenEntry, animated: bool) {
            const host = root.hostOf(entry)
            if (!host) {
                ScreenStack.release(entry)
                return
            }
            if (animated)
                host.leave()
            else
                host.replaced = true
            root.settle()
        }
    }

    Item {
        id: layer

        anchors.fill: parent
    }

    Component {
        id: hostComponent

        FocusScope {
            id: host

            required property ScreenEntry entry
            property bool arrived: false
            property bool leaving: false
            property bool replaced: false
            property bool finished: false

            function enter(animated: bool) {
                const item = ScreenStack.instantiate(host.entry, slot)
                if (item && host.entry.isDialog)
                    item.anchors.centerIn = slot
                else if (item)
                    item.anchors.fill = slot
                if (item)
                    item.focus = true
                if (!animated || host.entry.transitionDuration === 0) {
                    host.entry.progress = 1
                    host.arrived = true
                    return
                }
                host.entry.progress = 0
                animation.from = 0
                animation.to = 1
                animation.start()
            }

            function leave() {
                host.leaving = true
                animation.stop()
                if (host.entry.transitionDuration === 0) {
                    host.finish()
                    root.settle()
                    return
                }
                animation.from = host.entry.progress
                animation.to = 0
                animation.start()
            }

            function finish() {
                if (host.finished)
                    return
                const entry = host.entry
                host.finished = true
                host.visible = false
                host.destroy()
                ScreenStack.release(entry)
            }

            width: host.parent ? host.parent.width : 0
            height: host.parent ? host.parent.height : 0
            x: host.entry.offsetX * host.width
            opacity: host.entry.fadeOpacity
            enabled: !host.leaving && !host.replaced

            NumberAnimation {
                id: animation

                target: host.entry
                property: "progress"
                duration: host.entry.transitionDuration
                easing.type: Easing.Linear
                onFinished: {
                    if (host.leaving)
                        host.finish()
                    else
                        host.arrived = true
                    root.settle()
                }
            }

            // Dialogs dim what is beneath; a click there dismisses the dismissible ones. For
            // screens it keeps clicks and wheel turns from reaching the entries beneath.
            Rectangle {
                anchors.fill: parent
                color: host.entry.isDialog ? "#8A000000" : "transparent"
            }

            MouseArea {
                objectName: "screenStackBarrier"
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onWheel: wheel => wheel.accepted = true
                onClicked: {
                    if (host.entry.isDialog && host.entry.barrierDismissible
                            && ScreenStack.top === host.entry)
                        ScreenStack.pop()
                }
            }

            Item {
                id: slot

                anchors.fill: parent

                // Clicks on a dialog's own box are not clicks outside it.
                MouseArea {
                    readonly property Item content: host.entry.item

                    x: content ? content.x : 0
                    y: content ? content.y : 0
                    width: content ? content.width : 0
                    height: content ? content.height : 0
                    visible: host.entry.isDialog
                    acceptedButtons: Qt.AllButtons
                }
            }
        }
    }
}
