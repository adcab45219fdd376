#pragma once

#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

// The hidden input of the price check screen: it collects what a barcode scanner types and
// hands each code over when the scanner ends it. It draws nothing, so a code going in repaints
// nothing.
//
// A scanner attached as a keyboard presses keys at the positions of a US keyboard. By default
// each key is read by that position (ScannerKeys), so the code arrives whole under any layout
// (Russian, French, German ...) and whenever the layout is switched between scans. A scanner
// set up to type for the computer's own layout (AZERTY digits with Shift, say) is read with the
// characters that layout gives instead: KeyRule::activeLayout; there a key that is a Latin
// letter on a US keyboard still never gives a letter of another script. Keys without a place
// in the tables (the keypad's other keys, the character of an ALT code, events made by
// programs) give the platform's text.
//
// The keypad's digit keys are digits whatever Num Lock says (ScannerKeys' keypad table): with
// Num Lock off they would be arrows and page keys, which mean nothing here. Held with Alt they
// type an ALT code instead: the digits are left out, and the character the platform makes of
// them when Alt is let go (Windows does; its event carries no key) goes in.
//
// Return, keypad Enter, Tab and a line feed (Ctrl+J, the Linefeed key) end a code; a line feed
// straight after a carriage return is the second half of a CR LF suffix and ends nothing more.
// With SavedData::scanEndGapMs set, a code also ends when no key has come for that long, for
// scanners that send no end of code; 0 times nothing. The group separator of GS1 codes
// (Ctrl+], or the character itself) stays in the code.
class ScannerInput : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    enum class KeyRule { usPositions, activeLayout };

    // As long as a text input's longest text; characters beyond it are dropped.
    static constexpr qsizetype maxLength = 32767;

    explicit ScannerInput(QQuickItem *parent = nullptr);

    // For every input of the process; the kiosk sets it from its options before any screen.
    static void setKeyRule(KeyRule rule) { s_keyRule = rule; }
    static KeyRule keyRule() { return s_keyRule; }

    QString text() const { return m_text; }
    Q_INVOKABLE void clear();

signals:
    void textChanged();
    // A code ended by the scanner; the input is already empty again.
    void submitted(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Step { none, append, carriageReturn, tab, lineFeed, backspace, ignore };
    Step readKey(const QKeyEvent *event, QString &characters) const;
    void append(const QString &characters);
    void submit();

    QString m_text;
    // Ends the code when no key has come for the scan end gap.
    QTimer m_endGap;
    // The last key that meant something was a carriage return.
    bool m_afterCarriageReturn = false;

    static inline KeyRule s_keyRule = KeyRule::usPositions;
};
