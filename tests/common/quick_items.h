#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

// Items of a screen by objectName, searched through the item tree (Repeater delegates and
// Loader contents are not QObject children of the screen). Only visible ones when asked.
inline void collectItems(
    QQuickItem *item, const QString &name, bool visibleOnly, QList<QQuickItem *> &found)
{
    if (visibleOnly && !item->isVisible())
        return;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collectItems(child, name, visibleOnly, found);
}

inline QList<QQuickItem *> findItems(QQuickItem *root, const QString &name, bool visibleOnly)
{
    QList<QQuickItem *> found;
    if (root)
        collectItems(root, name, visibleOnly, found);
    return found;
}

inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return findItems(root, name, false).value(0);
}

inline QString textOf(QQuickItem *root, const QString &name)
{
    QQuickItem *item = findItem(root, name);
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}
