#include "utils/helpers/my_custom_routes.h"

#include "platform/debug_log.h"
#include "utils/helpers/process_singleton.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <utility>

namespace
{

ScreenRoute makeRoute(const QUrl &url, QQmlComponent *component, const QVariantMap &properties)
{
    ScreenRoute route;
    route.url = url;
    route.component = component;
    route.properties = properties;
    return route;
}

ScreenRoute routeFor(const QVariant &page, const QVariantMap &properties)
{
    if (auto *component = qvariant_cast<QQmlComponent *>(page))
        return makeRoute({}, component, properties);
    return makeRoute(page.toUrl(), nullptr, properties);
}

ScreenRoute asDialog(ScreenRoute route, bool barrierDismissible)
{
    route.isDialog = true;
    route.barrierDismissible = barrierDismissible;
    route.transition = ScreenRoute::Transition::Fade;
    return route;
}

ScreenRoute sliding(ScreenRoute route)
{
    route.transition = ScreenRoute::Transition::SlideFromRight;
    return route;
}

} // namespace

ScreenRoute pageRoute(const QUrl &page, const QVariantMap &properties)
{
    return makeRoute(page, nullptr, properties);
}

ScreenRoute pageRoute(QQmlComponent *page, const QVariantMap &properties)
{
    return makeRoute({}, page, properties);
}

ScreenRoute dialogRoute(const QUrl &dialog, const QVariantMap &properties, bool barrierDismissible)
{
    return asDialog(pageRoute(dialog, properties), barrierDismissible);
}

ScreenRoute dialogRoute(
    QQmlComponent *dialog, const QVariantMap &properties, bool barrierDismissible)
{
    return asDialog(pageRoute(dialog, properties), barrierDismissible);
}

ScreenRoute myAnimatedRoute(const QUrl &page, const QVariantMap &properties)
{
    return sliding(pageRoute(page, properties));
}

ScreenRoute myAnimatedRoute(QQmlComponent *page, const QVariantMap &properties)
{
    return sliding(pageRoute(page, properties));
}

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

ScreenStack *navigatorKey()
{
    static auto *stack = new ScreenStack;
    return stack;
}

ScreenStack *ScreenStack::create(QQmlEngine *, QJSEngine *)
{
    return exposeToQml(navigatorKey());
}

ScreenEntry *ScreenStack::add(const ScreenRoute &route)
{
    auto *entry = new ScreenEntry(route, this);
    m_entries.append(entry);
    emit entryAdded(entry);
    return entry;
}

void ScreenStack::remove(ScreenEntry *entry, const QVariant &result, bool animated)
{
    m_entries.removeOne(entry);
    entry->m_active = false;
    emit entry->isActiveChanged();
    if (m_view) {
        m_leaving.append(entry);
        emit entryRemoved(entry, animated);
    } else {
        entry->deleteLater();
    }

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

ScreenEntry *ScreenStack::pushRoute(const ScreenRoute &route)
{
    return push(route).entry();
}

ScreenEntry *ScreenStack::replaceRoute(const ScreenRoute &route, const QVariant &result)
{
    return pushReplacement(route, result).entry();
}

ScreenRoute ScreenStack::pageRoute(const QVariant &page, const QVariantMap &properties) const
{
    return routeFor(page, properties);
}

ScreenRoute ScreenStack::dialogRoute(
    const QVariant &dialog, const QVariantMap &properties, bool barrierDismissible) const
{
    return asDialog(routeFor(dialog, properties), barrierDismissible);
}

ScreenRoute ScreenStack::myAnimatedRoute(const QVariant &page, const QVariantMap &properties) const
{
    return sliding(routeFor(page, properties));
}

void ScreenStack::attachView(QQuickItem *view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        // Entries that were leaving through the old view have nobody left to finish them.
        connect(view, &QObject::destroyed, this, [this] {
            for (const auto &entry : std::exchange(m_leaving, {}))
                if (entry)
                    entry->deleteLater();
            emit viewChanged();
        });
    }
    emit viewChanged();
}

QQuickItem *ScreenStack::instantiate(ScreenEntry *entry, QQuickItem *parent)
{
    QQmlContext *context = qmlContext(parent);
    std::unique_ptr<QQmlComponent> owned;
    QQmlComponent *component = entry->component();
    if (!component) {
        owned = std::make_unique<QQmlComponent>(
            context->engine(), entry->url(), QQmlComponent::PreferSynchronous);
        component = owned.get();
    }
    QObject *object = component->isReady()
        ? component->createWithInitialProperties(entry->properties(), context)
        : nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        debugLog(QStringLiteral("screen stack: cannot create ") + entry->url().toString() + ' '
            + component->errorString());
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(parent);
    item->setParentItem(parent);
    entry->m_item = item;
    emit entry->itemChanged();
    return item;
}

void ScreenStack::release(ScreenEntry *entry)
{
    m_leaving.removeAll(entry);
    entry->deleteLater();
}
