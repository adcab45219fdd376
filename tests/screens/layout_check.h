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
#include <algorithm>
#include <optional>

// Reads a drawn screen from its item tree, as a person would look at it: every text that is on
// screen is whole (cut off only where it is elided on purpose or scrolls in a list), lies
// inside its window and its card, breaks lines only between words, and covers no other text
// of the same screen or dialog. Each finding is one line naming the item and its text.
namespace layout
{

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

// One text as it shows: its glyphs' rectangle less what scrolling lists hide, and whether
// something that does not scroll cuts it.
struct ShownText {
    QQuickItem *item = nullptr;
    QRectF painted;
    QRectF shown;
    QString cutBy;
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
    QRectF hard = window;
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
        if (inScroller) {
            scrolled &= area;
            inScroller = false;
        } else if (!inside(scrolled, area) && shown.cutBy.isEmpty())
            shown.cutBy = up->objectName().isEmpty()
                ? QString::fromLatin1(up->metaObject()->className())
                : up->objectName();
        hard &= area;
    }
    // Wholly outside what is drawn (the login page that is off screen, a list's hidden rows).
    if (!scrolled.intersects(hard))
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
        if (item->property("truncated").toBool() && !elides)
            findings << QStringLiteral("%1 is truncated without an ellipsis").arg(what);
        const int wrap = item->property("wrapMode").toInt();
        if (wrap == 0 && !elides && item->property("contentWidth").toReal() > item->width() + 1)
            findings << QStringLiteral("%1 is wider than its box").arg(what);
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
