#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;
class ScreenStackLink;

// The application's screen stack: entries (screens and dialogs) in order, bottom first.
//
// The stack is plain C++ state: the login flow, the dialog functions and tests push, pop and
// replace without a screen of their own. ScreenStackView.qml, placed once in the application
// frame, draws it through a ScreenStackLink, creating each entry's item when the entry arrives
// and playing its transition. There is one stack per process, ScreenStack::instance(); QML sees
// the same object as the singleton ScreenStack.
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
//   const QVariant answer = co_await ScreenStack::instance()->push(route);
//
// Handles may be dropped when nobody waits. Entries beneath the top stay alive, with their
// state; the view only stops drawing them while a screen above has fully covered them. Before
// the view exists the stack already holds entries; the view creates their items when it
// attaches. Without a view (C++ tests), removal is immediate.
//
// The stack alone owns its entries: it deletes an entry once it has left the stack and no view
// is drawing it any more.

// What an entry is made from: the URL of its QML file (such as
// "qrc:/qt/qml/PriceChecker/views/home_page/HomePage.qml"), the initial and required
// properties to create it with, whether it is a dialog, whether a click on the dimmed area
// outside a dialog removes it, and its transition.
class ScreenRoute
{
    Q_GADGET
    QML_VALUE_TYPE(screenRoute)

public:
    enum class Transition { None, SlideFromRight, Fade };

    QUrl url;
    QVariantMap properties;
    bool isDialog = false;
    bool barrierDismissible = false;
    Transition transition = Transition::None;
};

// One entry of the stack, from its push until its view has finished with it.
class ScreenEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("entries come from ScreenStack")
    Q_PROPERTY(QUrl url READ url CONSTANT)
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
    friend class ScreenStackLink;
    friend class RouteHandle;
    // Outlives the entry, so that a handle kept after the entry is gone still answers.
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

// What push() returns: the entry, and an awaitable for its removal result. A removal signal
// alone would not do: a handle must answer at once for an entry already removed or deleted,
// and waiters resume only after whoever removed the entry has finished.
class RouteHandle
{
    Q_GADGET
    QML_VALUE_TYPE(routeHandle)
    Q_PROPERTY(ScreenEntry *entry READ entry CONSTANT)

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
    // The process's stack, created on first use and never replaced.
    static ScreenStack *instance();
    static ScreenStack *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE RouteHandle push(const ScreenRoute &route);
    Q_INVOKABLE RouteHandle pushReplacement(const ScreenRoute &route, const QVariant &result = {});
    // Removes the top entry; false when the stack is empty.
    Q_INVOKABLE bool pop(const QVariant &result = {});

    int depth() const { return int(m_entries.size()); }
    ScreenEntry *top() const { return m_entries.isEmpty() ? nullptr : m_entries.last(); }
    QList<ScreenEntry *> entries() const { return m_entries; }
    // The view that draws the stack, the stack's place in the item tree; null until the
    // application frame exists. Code without a screen takes its QML engine from here.
    QQuickItem *view() const;

    // A plain screen, appearing at once; also for QML, which cannot make a ScreenRoute itself.
    // The other routes (screen_stack/routes.h) build on it.
    Q_INVOKABLE static ScreenRoute pageRoute(const QUrl &page, const QVariantMap &properties = {});

signals:
    void entriesChanged();
    void viewChanged();

private:
    friend class ScreenStackLink;
    ScreenStack() = default;

    ScreenEntry *add(const ScreenRoute &route);
    void remove(ScreenEntry *entry, const QVariant &result, bool animated);
    void attach(ScreenStackLink *link);
    void dispose(ScreenEntry *entry);

    QList<ScreenEntry *> m_entries;
    // Removed entries that the view is still drawing.
    QList<ScreenEntry *> m_leaving;
    QPointer<ScreenStackLink> m_link;
};

// ScreenStackView.qml's connection to the stack: it announces entries as they come and
// go, creates their items, and takes back entries the view has finished drawing. Only one
// link is attached at a time; the latest one created wins.
class ScreenStackLink : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ScreenStackLink(QObject *parent = nullptr);
    ~ScreenStackLink() override;

    // Attaches to the stack as the item that draws it; returns the entries already there.
    Q_INVOKABLE QList<ScreenEntry *> attach(QQuickItem *view);
    QQuickItem *view() const { return m_view; }
    // Creates the entry's item inside parent; null (and a log line) when it cannot be made.
    Q_INVOKABLE QQuickItem *instantiate(ScreenEntry *entry, QQuickItem *parent);
    // The view has finished drawing a removed entry.
    Q_INVOKABLE void release(ScreenEntry *entry);

signals:
    void entryAdded(ScreenEntry *entry);
    // animated: leave with the reversed transition; otherwise wait until the entry above has
    // arrived and then vanish.
    void entryRemoved(ScreenEntry *entry, bool animated);

private:
    QPointer<QQuickItem> m_view;
};
