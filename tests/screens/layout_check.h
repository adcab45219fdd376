#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <optional>

// Reads a drawn screen from its item tree, as a person would look at it: every text that is on
// screen is whole (cut off only where it is elided on purpose, and then still showing a fair
// share of itself, or where it scrolls in a list), lies inside its window and its card, fits
// its box in both directions, breaks lines only between words, and covers no other text of the
// same screen or dialog. Each finding is one line naming the item and its text.
namespace layout
{

// Texts that must be whole at every size and in every language, elide mode or not: what a
// customer reads the price and the item by, and the words of the sign-in pages and dialogs.
inline bool mustBeWhole(const QQuickItem *item)
{
    static const QSet<QString> whole { QStringLiteral("priceValueText"), QStringLiteral("skuText"),
        QStringLiteral("scannedBarcodeText"), QStringLiteral("branchEntryText"),
        QStringLiteral("dialogText"), QStringLiteral("greetingText"),
        QStringLiteral("subtitleText"), QStringLiteral("titleText"),
        QStringLiteral("selectBranchText"), QStringLiteral("failureHeading") };
    return whole.contains(item->objectName());
}

// Any other text may end in "…" where its box is too small, but must still show at least this
// share of its characters, or this many characters of a long one: an organisation, a branch,
// a price's name or an item's name shrunk to a few letters and "…" tells nothing.
inline constexpr double minimumElidedShare = 0.25;
inline constexpr int enoughElidedCharacters = 40;

// Containers whose texts must stay inside them: the cards, the dialogs, a dropdown's list.
inline bool isCard(const QQuickItem *item)
{
    static const QSet<QString> cards { QStringLiteral("loginCard"), QStringLiteral("itemCard"),
        QStringLiteral("messageDialog"), QStringLiteral("waitingDialog"),
        QStringLiteral("noInternetDialog") };
    return cards.contains(item->objectName())
        || QByteArray(item->metaObject()->className()).startsWith("QQuickPopupItem");
}

// What a text is drawn with: a screen on the stack, or a popup above them all.
inline const QQuickItem *groupOf(const QQuickItem *item)
{
    const QQuickItem *group = nullptr;
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        const QByteArray type = up->metaObject()->className();
        if (type.startsWith("QQuickPopupItem"))
            return up;
        if (!group && type.startsWith("ScreenStackHost"))
            group = up;
    }
    return group;
}

inline QString describe(const QQuickItem *item)
{
    QString text = item->property("text").toString().simplified();
    if (text.size() > 48)
        text = text.left(45) + QStringLiteral("...");
    const QString name = item->objectName().isEmpty()
        ? QString::fromLatin1(item->metaObject()->className())
        : item->objectName();
    return QStringLiteral("%1 \"%2\"").arg(name, text);
}

inline QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(qRound(r.x()))
        .arg(qRound(r.y()))
        .arg(qRound(r.width()))
        .arg(qRound(r.height()));
}

inline bool inside(const QRectF &inner, const QRectF &outer, qreal slack = 1.0)
{
    return inner.left() >= outer.left() - slack && inner.top() >= outer.top() - slack
        && inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

inline QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

inline bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText");
}

inline bool isTextInput(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput");
}

// Where the glyphs of a text are, in scene coordinates.
inline QRectF paintedRect(const QQuickItem *item)
{
    if (!isText(item))
        return sceneRect(item);
    const qreal width = item->width();
    const qreal height = item->height();
    const qreal contentWidth = item->property("contentWidth").toReal();
    const qreal contentHeight = item->property("contentHeight").toReal();
    const int hAlign = item->property("effectiveHorizontalAlignment").toInt();
    const int vAlign = item->property("verticalAlignment").toInt();
    qreal x = 0;
    if (hAlign & Qt::AlignRight)
        x = width - contentWidth;
    else if (hAlign & Qt::AlignHCenter)
        x = (width - contentWidth) / 2;
    qreal y = 0;
    if (vAlign & Qt::AlignBottom)
        y = height - contentHeight;
    else if (vAlign & Qt::AlignVCenter)
        y = (height - contentHeight) / 2;
    return item->mapRectToScene(QRectF(x, y, contentWidth, contentHeight));
}

// How many characters of its text an elided text shows, laid out as the text lays itself out:
// every line but the last whole, the last cut to what fits beside the "…".
inline qsizetype shownCharacters(const QQuickItem *item)
{
    const QString text = item->property("text").toString();
    const QFont font = item->property("font").value<QFont>();
    const QFontMetricsF metrics(font);
    const qreal width = item->width() - item->property("leftPadding").toReal()
        - item->property("rightPadding").toReal();
    const auto mode = Qt::TextElideMode(item->property("elide").toInt());
    const int lines = std::max(1, item->property("lineCount").toInt());
    const int wrap = item->property("wrapMode").toInt();
    qsizetype whole = 0;
    if (wrap != 0 && lines > 1) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapMode(wrap));
        layout.setTextOption(option);
        layout.beginLayout();
        for (int i = 0; i < lines - 1; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            whole += line.textLength();
        }
        layout.endLayout();
    }
    const QString last = metrics.elidedText(text.mid(whole), mode, width);
    return whole + last.size() - last.count(QChar(0x2026));
}

// One text as it shows: its glyphs' rectangle less what scrolling lists hide, whether
// something that does not scroll cuts it, and what hides it wholly (a clip or the window).
struct ShownText {
    QQuickItem *item = nullptr;
    QRectF painted;
    QRectF shown;
    QString cutBy;
    QString hiddenBy;
    const QQuickItem *card = nullptr;
    const QQuickItem *group = nullptr;
};

inline bool effectivelyVisible(const QQuickItem *item)
{
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (!up->isVisible() || up->opacity() <= 0.0)
            return false;
    }
    return true;
}

inline std::optional<ShownText> shownText(QQuickItem *item, const QRectF &window)
{
    ShownText shown;
    shown.item = item;
    shown.painted = paintedRect(item);
    if (shown.painted.isEmpty())
        return std::nullopt;
    QRectF scrolled = shown.painted;
    // The first clip around a scrolling view is that view's window onto its content.
    bool inScroller = false;
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!shown.card && isCard(up))
            shown.card = up;
        if (up->inherits("QQuickFlickable"))
            inScroller = true;
        if (!up->clip())
            continue;
        const QRectF area = sceneRect(up);
        const QString name = up->objectName().isEmpty()
            ? QString::fromLatin1(up->metaObject()->className())
            : up->objectName();
        if (inScroller) {
            // A list's row scrolled out of its view is there to scroll in.
            if (!scrolled.intersects(area))
                return std::nullopt;
            scrolled &= area;
            inScroller = false;
        } else if (!scrolled.intersects(area)) {
            if (shown.hiddenBy.isEmpty())
                shown.hiddenBy = name;
        } else if (!inside(scrolled, area) && shown.cutBy.isEmpty())
            shown.cutBy = name;
    }
    if (shown.hiddenBy.isEmpty() && !scrolled.intersects(window))
        shown.hiddenBy = QStringLiteral("the window");
    // A page switched off (the login card's other page) slides out of its clip on purpose.
    if (!shown.hiddenBy.isEmpty() && !item->isEnabled())
        return std::nullopt;
    shown.shown = scrolled;
    shown.group = groupOf(item);
    return shown;
}

inline void collect(QQuickItem *item, QList<QQuickItem *> &texts)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if ((isText(item) || isTextInput(item)) && !item->property("text").toString().isEmpty())
        texts << item;
    for (QQuickItem *child : item->childItems())
        collect(child, texts);
}

inline bool isAncestor(const QQuickItem *ancestor, const QQuickItem *item)
{
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up == ancestor)
            return true;
    return false;
}

// Every finding on the screen drawn in `window`.
inline QStringList check(QQuickWindow *window)
{
    QStringList findings;
    const QRectF windowRect(0, 0, window->width(), window->height());
    QList<QQuickItem *> items;
    collect(window->contentItem(), items);
    QList<ShownText> texts;
    for (QQuickItem *item : items) {
        if (const auto shown = shownText(item, windowRect))
            texts << *shown;
    }

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const ShownText &text : texts) {
        QQuickItem *item = text.item;
        const QString what = describe(item);
        if (!text.hiddenBy.isEmpty()) {
            findings << QStringLiteral("%1 %2 is wholly outside %3")
                            .arg(what, rectText(text.painted), text.hiddenBy);
            continue;
        }
        if (!inside(text.shown, windowRect))
            findings
                << QStringLiteral("%1 %2 goes past the window").arg(what, rectText(text.shown));
        if (!text.cutBy.isEmpty())
            findings << QStringLiteral("%1 is cut off by %2").arg(what, text.cutBy);
        if (text.card && !inside(text.shown, sceneRect(text.card)))
            findings << QStringLiteral("%1 %2 goes past its card %3 %4")
                            .arg(what, rectText(text.shown), describe(text.card),
                                rectText(sceneRect(text.card)));
        if (!isText(item))
            continue;
        const bool elides = item->property("elide").toInt() != Qt::ElideNone;
        const bool truncated = item->property("truncated").toBool();
        const int wrap = item->property("wrapMode").toInt();
        if (truncated && mustBeWhole(item))
            findings << QStringLiteral("%1 must be whole but is cut").arg(what);
        else if (truncated && !elides)
            findings << QStringLiteral("%1 is truncated without an ellipsis").arg(what);
        else if (truncated) {
            const qsizetype length = item->property("text").toString().size();
            const qsizetype shownLength = shownCharacters(item);
            const qsizetype needed = std::min<qsizetype>(
                qsizetype(std::ceil(minimumElidedShare * double(length))), enoughElidedCharacters);
            if (shownLength < needed)
                findings << QStringLiteral("%1 is elided to %2 of its %3 characters (%4 at least)")
                                .arg(what)
                                .arg(shownLength)
                                .arg(length)
                                .arg(needed);
        }
        if (wrap == 0 && (!elides || mustBeWhole(item))
            && item->property("contentWidth").toReal() > item->width() + 1)
            findings << QStringLiteral("%1 is wider than its box").arg(what);
        // A wrapping text that does not end in "…" must fit its box's height.
        if (wrap != 0 && !truncated
            && item->property("contentHeight").toReal() > item->height() + 1)
            findings << QStringLiteral("%1 is taller than its box (%2 > %3)")
                            .arg(what)
                            .arg(qRound(item->property("contentHeight").toReal()))
                            .arg(qRound(item->height()));
        // A text that is no words (a scanned code) says so, and may break anywhere.
        const bool breaksAnywhere = item->property("breaksAnywhere").toBool();
        if (wrap != 0 && !breaksAnywhere && item->property("lineCount").toInt() > 1) {
            const QFontMetricsF metrics(item->property("font").value<QFont>());
            const QStringList words
                = item->property("text").toString().split(blanks, Qt::SkipEmptyParts);
            for (const QString &word : words) {
                if (metrics.horizontalAdvance(word) > item->width() + 1) {
                    findings << QStringLiteral("%1 breaks inside the word \"%2\"")
                                    .arg(what, word.left(40));
                    break;
                }
            }
        }
    }

    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const ShownText &a = texts[i];
            const ShownText &b = texts[j];
            if (a.group != b.group || isAncestor(a.item, b.item) || isAncestor(b.item, a.item))
                continue;
            const QRectF both = a.shown & b.shown;
            if (both.width() > 1 && both.height() > 1)
                findings
                    << QStringLiteral("%1 and %2 overlap").arg(describe(a.item), describe(b.item));
        }
    }
    return findings;
}

// Items by objectName that must be on screen whole: inside the window and, when `within` is
// given, inside that item too.
inline QStringList checkWhole(
    QQuickWindow *window, const QList<QQuickItem *> &items, const QQuickItem *within = nullptr)
{
    QStringList findings;
    const QRectF windowRect(0, 0, window->width(), window->height());
    for (const QQuickItem *item : items) {
        const QRectF rect = isText(item) ? paintedRect(item) : sceneRect(item);
        if (!inside(rect, windowRect))
            findings << QStringLiteral("%1 %2 is not whole in the window")
                            .arg(describe(item), rectText(rect));
        if (within && !inside(rect, sceneRect(within)))
            findings << QStringLiteral("%1 %2 is not whole in %3 %4")
                            .arg(describe(item), rectText(rect), describe(within),
                                rectText(sceneRect(within)));
        if (isText(item) && item->property("truncated").toBool())
            findings << QStringLiteral("%1 is elided").arg(describe(item));
    }
    return findings;
}

// The share of the rows from `top` to `bottom` that none of `spans` (top and bottom edges in
// scene coordinates) reaches into.
inline qreal emptyRowShare(qreal top, qreal bottom, QList<QPair<qreal, qreal>> spans)
{
    if (bottom <= top)
        return 0;
    std::sort(spans.begin(), spans.end());
    qreal covered = 0;
    qreal reached = top;
    for (const auto &[from, to] : spans) {
        const qreal start = std::max(from, reached);
        const qreal end = std::min(to, bottom);
        if (end > start) {
            covered += end - start;
            reached = end;
        }
    }
    return 1 - covered / (bottom - top);
}

// How tall the ink of a text's glyphs is, from the top of its highest to the bottom of its
// lowest (for an amount: the figures and the comma's tail).
inline qreal inkHeight(const QQuickItem *text)
{
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    return metrics.tightBoundingRect(text->property("text").toString()).height();
}

} // namespace layout
