import QtQuick

// Why the kiosk cannot start, for the person in front of the device: a kiosk's standard error
// and log are seen by nobody there. Closes on a click or a key, or by itself after a while.
Window {
    id: root

    // The system's own words for the failure, shown as they are.
    required property string reason
    // "unwritable": this user cannot use the settings files (kept as they are); "inUse":
    // another program held them for the whole wait; "other".
    property string cause: "other"
    // "ru", "uz" or "en": the system's language, as the saved one cannot be read.
    property string language: "en"
    property int closeAfterMs: 60000
    readonly property int seconds: Math.round(root.closeAfterMs / 1000)

    function say(en: string, ru: string, uz: string): string {
        return root.language === "ru" ? ru : root.language === "uz" ? uz : en
    }

    width: 1280
    height: 800
    visible: true
    color: "#FFFFFF"
    title: "Price checker"
    Component.onCompleted: root.requestActivate()

    Timer {
        interval: root.closeAfterMs
        running: true
        onTriggered: root.close()
    }

    Item {
        anchors.fill: parent
        focus: true
        Keys.onPressed: root.close()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.close()
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 900)
        spacing: 24

        Text {
            objectName: "failureHeading"
            width: parent.width
            text: root.say("The price checker cannot open its settings",
                "Прайс-чекер не может открыть свои настройки",
                "Narx tekshirgich sozlamalarini ocha olmayapti")
            color: "#C62828"
            font.family: "Montserrat600"
            font.pixelSize: 36
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "failureSentence"
            width: parent.width
            visible: root.cause !== "other"
            text: root.cause === "unwritable"
                ? root.say("The settings file cannot be written by this user.",
                    "Файл настроек не может быть записан этим пользователем.",
                    "Sozlamalar faylini bu foydalanuvchi yoza olmaydi.")
                : root.say("The settings file is in use by another program.",
                    "Файл настроек занят другой программой.",
                    "Sozlamalar fayli boshqa dastur tomonidan band.")
            color: "#1B1B1F"
            font.family: "Montserrat600"
            font.pixelSize: 26
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "failureReason"
            width: parent.width
            text: root.reason
            color: "#1B1B1F"
            font.family: "Montserrat500"
            font.pixelSize: 22
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            width: parent.width
            objectName: "failureAdvice"
            text: (root.cause === "unwritable"
                    ? root.say("Nothing was deleted and the device stays signed in. Give this "
                        + "user the right to change the file (or remove the read-only mark), "
                        + "then start the price checker again.",
                        "Ничего не удалено, устройство остаётся подключённым. Дайте этому "
                        + "пользователю право изменять файл (или снимите отметку «только для "
                        + "чтения») и запустите прайс-чекер снова.",
                        "Hech narsa o‘chirilmadi, qurilma ulangan holda qoladi. Bu "
                        + "foydalanuvchiga faylni o‘zgartirish huquqini bering (yoki «faqat "
                        + "o‘qish uchun» belgisini olib tashlang) va narx tekshirgichni qayta "
                        + "ishga tushiring.")
                    : root.say("Another program may be using them, for example a support "
                        + "command that is still running, a backup or an antivirus tool. Close "
                        + "it, or restart the device.",
                        "Возможно, их использует другая программа, например ещё работающая "
                        + "служебная команда, резервное копирование или антивирус. Закройте её "
                        + "или перезапустите устройство.",
                        "Ularni boshqa dastur ishlatayotgan bo‘lishi mumkin, masalan hali "
                        + "ishlayotgan xizmat buyrug‘i, zaxira nusxa yoki antivirus. Uni yoping "
                        + "yoki qurilmani qayta ishga tushiring."))
                + " " + root.say("This window closes by itself in " + root.seconds
                    + " s, and the kiosk ends with exit code 2.",
                    "Это окно закроется само через " + root.seconds
                    + " с, и программа завершится с кодом 2.",
                    "Bu oyna " + root.seconds + " soniyadan so‘ng o‘zi yopiladi va dastur 2 "
                    + "kodi bilan tugaydi.")
            color: "#5F6368"
            font.family: "Montserrat400"
            font.pixelSize: 18
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
