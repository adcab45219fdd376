pragma ComponentBehavior: Bound

import QtQuick
import PriceChecker

// Draws the screen stack's entries, bottom first, one ScreenStackHost per entry. Place it once, filling
// the window; initialPage, when set, becomes the first entry if the stack is empty.
FocusScope {
    id: root

    property url initialPage

    // Hosts are the only children of layer, in stack order; leaving hosts keep their place.
    function hostOf(entry: ScreenEntry): ScreenStackHost {
        for (let i = 0; i < layer.children.length; ++i) {
            const host = layer.children[i]
            if (host && host.entry === entry)
                return host
        }
        return null
    }

    function addHost(entry: ScreenEntry, animated: bool) {
        hostComponent.createObject(layer, { entry: entry, animated: animated })
    }

    // Hides what a fully arrived screen covers, drops replaced entries once their successor has
    // arrived, and hands the focus to the top entry.
    function settle() {
        let covered = false
        let arrivedAbove = false
        let activeAbove = false
        for (let i = layer.children.length - 1; i >= 0; --i) {
            const host = layer.children[i]
            if (host.phase === ScreenStackHost.Finished) {
                host.visible = false
                continue
            }
            if (host.phase === ScreenStackHost.Replaced && (arrivedAbove || !activeAbove)) {
                host.finish()
                continue
            }
            host.visible = !covered
            if (host.phase === ScreenStackHost.Leaving || host.phase === ScreenStackHost.Replaced)
                continue
            activeAbove = true
            if (host.phase === ScreenStackHost.Shown) {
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
        const entries = stackLink.attach(root)
        for (let i = 0; i < entries.length; ++i)
            root.addHost(entries[i], false)
        if (entries.length === 0 && root.initialPage.toString() !== "")
            ScreenStack.push(ScreenStack.pageRoute(root.initialPage, {}))
        root.settle()
    }

    ScreenStackLink {
        id: stackLink

        onEntryAdded: entry => {
            root.addHost(entry, true)
            root.settle()
        }

        onEntryRemoved: (entry, animated) => {
            const host = root.hostOf(entry)
            if (!host) {
                stackLink.release(entry)
                return
            }
            if (animated)
                host.leave()
            else
                host.phase = ScreenStackHost.Replaced
            root.settle()
        }
    }

    Item {
        id: layer

        anchors.fill: parent
    }

    Component {
        id: hostComponent

        ScreenStackHost {
            link: stackLink
            onSettleRequested: root.settle()
        }
    }
}
