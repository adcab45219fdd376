#include "ui/screen_stack/screen_stack.h"

#include "log/debug_log.h"
#include "ui/expose_to_qml.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <utility>

ScreenEntry::ScreenEntry(const ScreenRoute &route, QObject *parent)
    : QObject(parent)
    , m_route(route)
{
}

QPointF ScreenEntry::slideOffset(qreal t)
{
    return { 1.0 - t, 0.0 };
}

int ScreenEntry::transitionDuration() const
{
    switch (m_route.transition) {
    case ScreenRoute::Transition::SlideFromRight:
        return pageTransitionMs;
    case ScreenRoute::Transition::Fade:
        return dialogTransitionMs;
    case ScreenRoute::Transition::None:
        break;
    }
    return 0;
}

void ScreenEntry::setProgress(qreal progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

qreal ScreenEntry::offsetX() const
{
    if (m_route.transition != ScreenRoute::Transition::SlideFromRight)
        return 0;
    return slideOffset(m_progress).x();
}

qreal ScreenEntry::fadeOpacity() const
{
    return m_route.transition == ScreenRoute::Transition::Fade ? m_progress : 1.0;
}

ScreenStack *ScreenStack::instance()
{
    static auto *stack = new ScreenStack;
    return stack;
}

ScreenStack *ScreenStack::create(QQmlEngine *, QJSEngine *)
{
    return exposeToQml(instance());
}

QQuickItem *ScreenStack::view() const
{
    return m_link ? m_link->view() : nullptr;
}

ScreenEntry *ScreenStack::add(const ScreenRoute &route)
{
    auto *entry = new ScreenEntry(route, this);
    m_entries.append(entry);
    if (m_link)
        emit m_link->entryAdded(entry);
    return entry;
}

void ScreenStack::remove(ScreenEntry *entry, const QVariant &result, bool animated)
{
    m_entries.removeOne(entry);
    entry->m_active = false;
    emit entry->isActiveChanged();
    m_leaving.append(entry);
    if (m_link)
        emit m_link->entryRemoved(entry, animated);
    else
        dispose(entry);

    // Waiters resume on the next turn of the event loop, so that whoever removed the entry
    // (often a button of the entry itself) finishes first.
    auto outcome = entry->m_outcome;
    outcome->done = true;
    outcome->result = result;
    emit entry->removed(result);
    for (auto waiter : std::exchange(outcome->waiters, {}))
        QMetaObject::invokeMethod(
            this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

void ScreenStack::dispose(ScreenEntry *entry)
{
    if (m_leaving.removeAll(entry) > 0)
        entry->deleteLater();
}

void ScreenStack::attach(ScreenStackLink *link)
{
    if (m_link == link)
        return;
    if (m_link) {
        // Entries leaving through the old view have nobody left to finish them.
        for (ScreenEntry *entry : std::as_const(m_leaving))
            entry->deleteLater();
        m_leaving.clear();
    }
    m_link = link;
    emit viewChanged();
}

RouteHandle ScreenStack::push(const ScreenRoute &route)
{
    RouteHandle handle(add(route));
    emit entriesChanged();
    return handle;
}

RouteHandle ScreenStack::pushReplacement(const ScreenRoute &route, const QVariant &result)
{
    ScreenEntry *old = top();
    RouteHandle handle(add(route));
    if (old)
        remove(old, result, false);
    emit entriesChanged();
    return handle;
}

bool ScreenStack::pop(const QVariant &result)
{
    ScreenEntry *entry = top();
    if (!entry)
        return false;
    remove(entry, result, true);
    emit entriesChanged();
    return true;
}

ScreenRoute ScreenStack::pageRoute(const QUrl &page, const QVariantMap &properties)
{
    ScreenRoute route;
    route.url = page;
    route.properties = properties;
    return route;
}

ScreenStackLink::ScreenStackLink(QObject *parent)
    : QObject(parent)
{
}

ScreenStackLink::~ScreenStackLink()
{
    ScreenStack *stack = ScreenStack::instance();
    if (stack->m_link == this) {
        stack->attach(nullptr);
    }
}

QList<ScreenEntry *> ScreenStackLink::attach(QQuickItem *view)
{
    m_view = view;
    ScreenStack::instance()->attach(this);
    return ScreenStack::instance()->entries();
}

QQuickItem *ScreenStackLink::instantiate(ScreenEntry *entry, QQuickItem *parent)
{
    QQmlContext *context = qmlContext(parent);
    QQmlComponent component(context->engine(), entry->url(), QQmlComponent::PreferSynchronous);
    QObject *object = component.isReady()
        ? component.createWithInitialProperties(entry->m_route.properties, context)
        : nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        debugLog(QStringLiteral("screen stack: cannot create ") + entry->url().toString() + ' '
            + component.errorString());
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(parent);
    item->setParentItem(parent);
    entry->m_item = item;
    emit entry->itemChanged();
    return item;
}

void ScreenStackLink::release(ScreenEntry *entry)
{
    ScreenStack::instance()->dispose(entry);
}
