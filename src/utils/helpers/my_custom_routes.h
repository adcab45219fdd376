#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;

// The application's single screen stack.
//
// navigatorKey() is the one ScreenStack of the process, created on first use and never
// replaced; QML sees the same object as the singleton ScreenStack. It holds entries (screens
// and dialogs) in order, bottom first. The stack is plain C++ state: the login flow, the dialog
// functions and tests push, pop and replace without a screen of their own, and
// ScreenStackView.qml (placed once in the application frame) draws it, creating each entry's
// item when the entry arrives and playing its transition.
//
// An entry is described by a ScreenRoute: the QML component (a URL such as
// "qrc:/qt/qml/PriceChecker/views/home_page/HomePage.qml", or a QQmlComponent), the initial
// and required properties to create it with, whether it is a dialog, whether a click on the
// dimmed area outside a dialog removes it, and its transition. Make routes with pageRoute(),
// dialogRoute() or myAnimatedRoute().
//
//   push(route)               puts a new entry on top;
//   pop(result)               removes the top entry, which leaves with its transition reversed;
//   pushReplacement(route, r) removes the top entry and puts the new one on top; the old one
//                             stays drawn, without animating, until the new one has arrived.
//
// push() and pushReplacement() return a RouteHandle. co_await on it (inside a QCoro::Task)
// gives the result value that the entry was removed with (an invalid QVariant when none was
// given), one turn of the event loop after the removal:
//
//   const QVariant answer = co_await navigatorKey()->push(dialogRoute(url, {{"text", t}}, true));
//
// Handles may be dropped when nobody waits. Entries beneath the top stay alive, with their
// state; the view only stops drawing them while a screen above has fully covered them. Before
// the view exists the stack already holds entries; the view creates their items when it
// attaches. Without a view (C++ tests), removal is immediate.
class ScreenRoute
{
    Q_GADGET
    QML_VALUE_TYPE(screenRoute)

public:
    enum class Transition { None, SlideFromRight, Fade };

    QUrl url;
    QPointer<QQmlComponent> component;
    QVariantMap properties;
    bool isDialog = false;
    bool barrierDismissible = false;
    Transition transition = Transition::None;
};

// A plain screen: appears at once.
ScreenRoute pageRoute(const QUrl &page, const QVariantMap &properties = {});
ScreenRoute pageRoute(QQmlComponent *page, const QVariantMap &properties = {});
// A modal dialog, centred over a dimmed barrier, fading in and out.
ScreenRoute dialogRoute(
    const QUrl &dialog, const QVariantMap &properties = {}, bool barrierDismissible = true);
ScreenRoute dialogRoute(
    QQmlComponent *dialog, const QVariantMap &properties = {}, bool barrierDismissible = true);
// A screen that slides in from one full width to the right, linearly, over the screen beneath,
// which stays still; removal slides it back out to the right.
ScreenRoute myAnimatedRoute(const QUrl &page, const QVariantMap &properties = {});
ScreenRoute myAnimatedRoute(QQmlComponent *page, const QVariantMap &properties = {});

// One entry of the stack, from its push until its view has finished with it.
class ScreenEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("entries come from ScreenStack")
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(QQmlComponent *component READ component CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(bool isDialog READ isDialog CONSTANT)
    Q_PROPERTY(bool barrierDismissible READ barrierDismissible CONSTANT)
    Q_PROPERTY(int transitionDuration READ transitionDuration CONSTANT)
    // The entry's animation value: 0 off stage, 1 in place. The view animates it.
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    // Horizontal shift in fractions of the entry's own width, from progress.
    Q_PROPERTY(qreal offsetX READ offsetX NOTIFY progressChanged)
    Q_PROPERTY(qreal fadeOpacity READ fadeOpacity NOTIFY progressChanged)
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)
    // False once removed from the stack (its item may still be leaving).
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)

public:
    // Page transitions take the toolkit's usual length; dialogs fade faster.
    static constexpr int pageTransitionMs = 300;
    static constexpr int dialogTransitionMs = 150;

    // Offset of a sliding entry at animation value t: (1, 0) at 0, (0, 0) at 1, linear.
    static QPointF slideOffset(qreal t);

    QUrl url() const { return m_route.url; }
    QQmlComponent *component() const { return m_route.component; }
    QVariantMap properties() const { return m_route.properties; }
    bool isDialog() const { return m_route.isDialog; }
    bool barrierDismissible() const { return m_route.barrierDismissible; }
    ScreenRoute::Transition transition() const { return m_route.transition; }
    int transitionDuration() const;
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    qreal offsetX() const;
    qreal fadeOpacity() const;
    QQuickItem *item() const { return m_item; }
    bool isActive() const { return m_active; }

signals:
    void progressChanged();
    void itemChanged();
    void isActiveChanged();
    // Emitted when the entry leaves the stack, with the result it was removed with.
    void removed(const QVariant &result);

private:
    friend class ScreenStack;
    friend class RouteHandle;
    struct Outcome {
        bool done = false;
        QVariant result;
        std::vector<std::coroutine_handle<>> waiters;
    };

    ScreenEntry(const ScreenRoute &route, QObject *parent);

    ScreenRoute m_route;
    qreal m_progress = 0;
    QPointer<QQuickItem> m_item;
    bool m_active = true;
    std::shared_ptr<Outcome> m_outcome = std::make_shared<Outcome>();
};

// What push() returns: the entry, and an awaitable for its removal result.
class RouteHandle
{
public:
    RouteHandle() = default;

    // Null once the entry has been removed and its view has finished with it.
    ScreenEntry *entry() const { return m_entry; }
    bool isRemoved() const { return !m_outcome || m_outcome->done; }

    auto operator co_await() const noexcept
    {
        struct Awaiter {
            std::shared_ptr<ScreenEntry::Outcome> outcome;
            bool await_ready() const noexcept { return !outcome || outcome->done; }
            void await_suspend(std::coroutine_handle<> waiter)
            {
                outcome->waiters.push_back(waiter);
            }
            QVariant await_resume() const { return outcome ? outcome->result : QVariant(); }
        };
        return Awaiter { m_outcome };
    }

private:
    friend class ScreenStack;
    explicit RouteHandle(ScreenEntry *entry)
        : m_entry(entry)
        , m_outcome(entry->m_outcome)
    {
    }

    QPointer<ScreenEntry> m_entry;
    std::shared_ptr<ScreenEntry::Outcome> m_outcome;
};

class ScreenStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY entriesChanged)
    Q_PROPERTY(ScreenEntry *top READ top NOTIFY entriesChanged)
    Q_PROPERTY(QQuickItem *view READ view NOTIFY viewChanged)

public:
    static ScreenStack *create(QQmlEngine *, QJSEngine *);

    RouteHandle push(const ScreenRoute &route);
    RouteHandle pushReplacement(const ScreenRoute &route, const QVariant &result = {});
    // Removes the top entry; false when the stack is empty.
    Q_INVOKABLE bool pop(const QVariant &result = {});

    int depth() const { return int(m_entries.size()); }
    ScreenEntry *top() const { return m_entries.isEmpty() ? nullptr : m_entries.last(); }
    QList<ScreenEntry *> entries() const { return m_entries; }
    // The view that draws the stack, the stack's place in the item tree; null until the
    // application frame exists. Code without a screen takes its QML engine from here.
    QQuickItem *view() const { return m_view; }

    // The same operations for QML.
    Q_INVOKABLE ScreenEntry *pushRoute(const ScreenRoute &route);
    Q_INVOKABLE ScreenEntry *replaceRoute(const ScreenRoute &route, const QVariant &result = {});
    // page: a URL (or URL string) or a Component.
    Q_INVOKABLE ScreenRoute pageRoute(
        const QVariant &page, const QVariantMap &properties = {}) const;
    Q_INVOKABLE ScreenRoute dialogRoute(const QVariant &dialog, const QVariantMap &properties = {},
        bool barrierDismissible = true) const;
    Q_INVOKABLE ScreenRoute myAnimatedRoute(
        const QVariant &page, const QVariantMap &properties = {}) const;

    // For ScreenStackView only.
    Q_INVOKABLE void attachView(QQuickItem *view);
    Q_INVOKABLE QList<ScreenEntry *> entryList() const { return m_entries; }
    Q_INVOKABLE QQuickItem *instantiate(ScreenEntry *entry, QQuickItem *parent);
    Q_INVOKABLE void release(ScreenEntry *entry);

signals:
    void entryAdded(ScreenEntry *entry);
    // animated: leave with the reversed transition; otherwise wait until the entry above has
    // arrived and then vanish.
    void entryRemoved(ScreenEntry *entry, bool animated);
    void entriesChanged();
    void viewChanged();

private:
    friend ScreenStack *navigatorKey();
    ScreenStack() = default;

    ScreenEntry *add(const ScreenRoute &route);
    void remove(ScreenEntry *entry, const QVariant &result, bool animated);

    QList<ScreenEntry *> m_entries;
    QList<QPointer<ScreenEntry>> m_leaving;
    QPointer<QQuickItem> m_view;
};

ScreenStack *navigatorKey();
