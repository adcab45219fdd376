#include "ui/views/home_page/scanner_input.h"

#include "scanner/scanner_keypad.h"
#include "scanner/scanner_keys.h"
#include "settings/settings_store.h"

#include <QKeyEvent>
#include <chrono>

namespace
{
using Kind = ScannerKeys::KeyMeaning::Kind;
} // namespace

ScannerInput::ScannerInput(QQuickItem *parent)
    : QQuickItem(parent)
{
    setActiveFocusOnTab(false);
    m_endGap.setSingleShot(true);
    connect(&m_endGap, &QTimer::timeout, this, [this] {
        if (!m_text.isEmpty())
            submit();
    });
}

void ScannerInput::clear()
{
    if (m_text.isEmpty())
        return;
    m_text.clear();
    emit textChanged();
}

ScannerInput::Step ScannerInput::readKey(const QKeyEvent *event, QString &characters) const
{
    // The step of a key whose meaning the table knows.
    const auto stepOf = [&characters](const ScannerKeys::KeyMeaning &meaning) {
        switch (meaning.kind) {
        case Kind::unknown:
            break;
        case Kind::character:
            characters = QChar(meaning.character);
            return Step::append;
        case Kind::carriageReturn:
            return Step::carriageReturn;
        case Kind::tab:
            return Step::tab;
        case Kind::lineFeed:
            return Step::lineFeed;
        case Kind::backspace:
            return Step::backspace;
        case Kind::ignored:
            return Step::ignore;
        }
        return Step::none;
    };

    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & (Qt::AltModifier | Qt::MetaModifier | Qt::GroupSwitchModifier);

    // A keypad digit by its place. A character that the platform made of an ALT code comes with
    // no key (Qt's key 0), whatever native code it carries: it is read from its text below.
    if (event->key() != 0) {
        if (const std::optional<char> digit
            = ScannerKeys::nativeKeypadDigit(event->nativeScanCode())) {
            if (alt)
                return Step::ignore;
            characters = QChar(*digit);
            return Step::append;
        }
    }

    const ScannerKeys::KeyMeaning byPlace = ScannerKeys::nativeKeyMeaning(
        event->nativeScanCode(), { bool(modifiers & Qt::ShiftModifier), control, alt });
    if (s_keyRule == KeyRule::usPositions && byPlace.kind != Kind::unknown)
        return stepOf(byPlace);

    // The platform's own reading: the active layout's characters.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Step::carriageReturn;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Step::tab;
    case Qt::Key_Backspace:
        return Step::backspace;
    default:
        break;
    }
    // Qt names the keys of ASCII letters and signs by their upper-case character.
    if (control && !alt && event->key() > 0x20 && event->key() < 0x7F) {
        const ScannerKeys::KeyMeaning meaning
            = ScannerKeys::controlKeyMeaning(char(QChar::toLower(char32_t(event->key()))));
        if (meaning.kind != Kind::unknown)
            return stepOf(meaning);
    }
    const QString text = event->text();
    if (text.size() == 1 && text.front().unicode() < 0x20)
        return stepOf(ScannerKeys::controlCharacterMeaning(text.front().unicode()));
    if (text.isEmpty())
        return Step::none;
    // A key that is a Latin letter on a US keyboard never gives a letter of another script
    // (Cyrillic under a Russian layout, dotless i under a Turkish one): no code holds one,
    // and a scanner set to such a layout has no other key for its Latin letters.
    const bool usLetter = byPlace.kind == Kind::character && QChar(byPlace.character).isLetter();
    if (usLetter && text.size() == 1 && text.front().isLetter() && text.front().unicode() >= 0x80) {
        characters = QChar(byPlace.character);
        return Step::append;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return Step::ignore;
    }
    characters = text;
    return Step::append;
}

void ScannerInput::keyPressEvent(QKeyEvent *event)
{
    QString characters;
    const Step step = readKey(event, characters);
    // Every key, Shift and the like too, puts the end of a code without end key further off.
    const qint64 endGapMs = SavedData::scanEndGapMs;
    if (endGapMs > 0)
        m_endGap.start(std::chrono::milliseconds(endGapMs));
    if (step == Step::none) {
        // Shift, Control and the like: they neither end a code nor part a CR from its LF.
        event->ignore();
        return;
    }
    event->accept();
    const bool afterCarriageReturn = m_afterCarriageReturn;
    m_afterCarriageReturn = false;
    switch (step) {
    case Step::append:
        append(characters);
        break;
    case Step::carriageReturn:
        m_afterCarriageReturn = true;
        submit();
        break;
    case Step::tab:
        submit();
        break;
    case Step::lineFeed:
        if (!afterCarriageReturn)
            submit();
        break;
    case Step::backspace:
        if (!m_text.isEmpty()) {
            m_text.chop(1);
            emit textChanged();
        }
        break;
    case Step::none:
    case Step::ignore:
        break;
    }
}

void ScannerInput::append(const QString &characters)
{
    if (m_text.size() + characters.size() > maxLength)
        return;
    m_text += characters;
    emit textChanged();
}

void ScannerInput::submit()
{
    // The code is taken and the input emptied at once, so that the next scan, which may start
    // before this lookup ends, keeps all its characters.
    m_endGap.stop();
    const QString code = m_text;
    clear();
    emit submitted(code);
}
