#include "native_keys.h"
#include "settings/settings_store.h"
#include "ui/views/home_page/scanner_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

namespace
{
// One key press: the XKB keycode of its place (sent as this platform's native scan code), the
// modifiers held, the text the layout made of it and Qt's key.
struct Press {
    quint32 keycode;
    Qt::KeyboardModifiers modifiers;
    QString text;
    int key;
};

const Press keyA { 38, {}, QStringLiteral("a"), Qt::Key_A };
const Press keyB { 56, {}, QStringLiteral("b"), Qt::Key_B };
const Press keyC { 54, {}, QStringLiteral("c"), Qt::Key_C };
const Press backspace { 22, {}, QStringLiteral("\b"), Qt::Key_Backspace };
const Press controlH { 43, Qt::ControlModifier, QStringLiteral("\b"), Qt::Key_H };
// As a platform that makes no control character of it reports it.
const Press controlHWithoutText { 43, Qt::ControlModifier, QString(), Qt::Key_H };
const Press groupSeparator { 35, Qt::ControlModifier, QString(QChar(29)), Qt::Key_BracketRight };
const Press returnKey { 36, {}, QStringLiteral("\r"), Qt::Key_Return };
const Press shift { 50, Qt::ShiftModifier, QString(), Qt::Key_Shift };
const Press shiftC { 54, Qt::ShiftModifier, QStringLiteral("C"), Qt::Key_C };

void press(ScannerInput &input, const Press &p)
{
    QKeyEvent down(QEvent::KeyPress, p.key, p.modifiers, nativeScanCode(p.keycode), 0, 0, p.text);
    QCoreApplication::sendEvent(&input, &down);
}

void press(ScannerInput &input, const QList<Press> &presses)
{
    for (const Press &p : presses)
        press(input, p);
}
} // namespace

Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(ScannerInput::KeyRule)

// The hidden input's own editing: Backspace and Ctrl+H take back the last character, under
// either key rule, and its length bound holds exactly.
class TestScannerInput : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        ScannerInput::setKeyRule(ScannerInput::KeyRule::usPositions);
        SavedData::scanEndGapMs = 0;
    }

    void editingKeys_data()
    {
        QTest::addColumn<ScannerInput::KeyRule>("rule");
        QTest::addColumn<QList<Press>>("presses");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("changes"); // textChanged signals
        for (const auto rule :
            { ScannerInput::KeyRule::usPositions, ScannerInput::KeyRule::activeLayout }) {
            const char *by = rule == ScannerInput::KeyRule::usPositions ? "US places" : "layout";
            QTest::addRow("Backspace, %s", by)
                << rule << QList<Press> { keyA, keyB, keyC, backspace } << "ab" << 4;
            QTest::addRow("Ctrl+H, %s", by)
                << rule << QList<Press> { keyA, keyB, keyC, controlH } << "ab" << 4;
            QTest::addRow("Ctrl+H without a text, %s", by)
                << rule << QList<Press> { keyA, keyB, controlHWithoutText } << "a" << 3;
            QTest::addRow("typing on after Backspace, %s", by)
                << rule << QList<Press> { keyA, keyB, backspace, keyC } << "ac" << 4;
            QTest::addRow("back over a group separator, %s", by)
                << rule << QList<Press> { keyA, groupSeparator, controlH, keyB } << "ab" << 4;
            QTest::addRow("Backspace on nothing changes nothing, %s", by)
                << rule << QList<Press> { backspace, controlH } << "" << 0;
            QTest::addRow("more Backspaces than characters, %s", by)
                << rule << QList<Press> { keyA, backspace, backspace, keyB } << "b" << 3;
        }
    }

    void editingKeys()
    {
        QFETCH(ScannerInput::KeyRule, rule);
        QFETCH(QList<Press>, presses);
        ScannerInput::setKeyRule(rule);
        ScannerInput input;
        QSignalSpy changed(&input, &ScannerInput::textChanged);
        QSignalSpy submitted(&input, &ScannerInput::submitted);
        press(input, presses);
        QTEST(input.text(), "text");
        QTEST(int(changed.size()), "changes");
        QVERIFY(submitted.isEmpty());
    }

    // Exactly at the bound the code is whole; one past it, the character is dropped and the
    // rest stays; taking one back makes room again.
    void lengthBound()
    {
        const qsizetype bound = 32767;
        ScannerInput input;
        QSignalSpy changed(&input, &ScannerInput::textChanged);
        QSignalSpy submitted(&input, &ScannerInput::submitted);
        for (qsizetype i = 0; i < bound - 1; ++i)
            press(input, keyA);
        press(input, keyB);
        QCOMPARE(input.text().size(), bound);
        QCOMPARE(input.text().back(), u'b');
        QCOMPARE(changed.size(), bound);

        press(input, keyC);
        QCOMPARE(input.text().size(), bound);
        QCOMPARE(input.text().back(), u'b');
        QCOMPARE(changed.size(), bound);

        press(input, backspace);
        press(input, keyC);
        QCOMPARE(input.text().size(), bound);
        QCOMPARE(input.text().back(), u'c');

        press(input, returnKey);
        QCOMPARE(submitted.size(), 1);
        const QString code = submitted[0][0].toString();
        QCOMPARE(code.size(), bound);
        QCOMPARE(code, QString(bound - 1, u'a') + u'c');
        QCOMPARE(input.text(), QString());
    }

    // A key that makes no character (Shift before a capital) is a key for the end gap too:
    // each pause is shorter than the gap, the code stays whole although the letters before
    // and after the Shift are further apart than that.
    void modifierInsideTheEndGap()
    {
        SavedData::scanEndGapMs = 300;
        ScannerInput input;
        QSignalSpy submitted(&input, &ScannerInput::submitted);
        press(input, { keyA, keyB });
        QTest::qWait(200);
        press(input, shift);
        QTest::qWait(200);
        press(input, shiftC);
        QVERIFY(submitted.wait(2000));
        QTest::qWait(100);
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted[0][0].toString(), QStringLiteral("abC"));
    }

    // The character the platform makes of an ALT code comes with no key, and its event may
    // carry the scan code of the keypad key pressed last: it is that character, never that
    // key's digit, under either key rule.
    void altCodeCharacterOnAKeypadScanCode_data()
    {
        QTest::addColumn<ScannerInput::KeyRule>("rule");
        QTest::addColumn<Press>("character");
        QTest::addColumn<QString>("code");
        const Press groupSeparatorOnKeypad9 { 81, {}, QString(QChar(29)), 0 };
        const Press letterOnKeypad5 { 84, {}, QStringLiteral("A"), 0 };
        for (const auto rule :
            { ScannerInput::KeyRule::usPositions, ScannerInput::KeyRule::activeLayout }) {
            const char *by = rule == ScannerInput::KeyRule::usPositions ? "US places" : "layout";
            QTest::addRow("Alt+029 on the 9 key, %s", by) << rule << groupSeparatorOnKeypad9
                                                          << QStringLiteral("a\x1D"
                                                                            "b");
            QTest::addRow("Alt+0065 on the 5 key, %s", by)
                << rule << letterOnKeypad5 << QStringLiteral("aAb");
        }
    }

    void altCodeCharacterOnAKeypadScanCode()
    {
        QFETCH(ScannerInput::KeyRule, rule);
        QFETCH(Press, character);
        ScannerInput::setKeyRule(rule);
        ScannerInput input;
        QSignalSpy submitted(&input, &ScannerInput::submitted);
        press(input, { keyA, character, keyB, returnKey });
        QCOMPARE(submitted.size(), 1);
        QTEST(submitted[0][0].toString(), "code");
    }
};

QTEST_MAIN(TestScannerInput)
#include "tst_scanner_input.moc"
