#pragma once

#include "platform/app_identity.h"
#include "quick_items.h"
#include "settings/settings_store.h"
#include "tasks/blocking_wait.h"
#include "ui/screen_stack/routes.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <memory>

// The settings as the kiosk has them when its first screen is built: this program's
// identity, the settings box open and read.
inline void openSettings()
{
    setApplicationIdentity();
    waitForTask(SettingsStore::instance().initialize());
}

// What the start-screen chooser reads, set in memory only: a device signed in to the server at
// baseUrl, or (with an empty address) one that has not been signed in.
inline void setSignedIn(const QString &baseUrl)
{
    SavedData::isAuthenticated = !baseUrl.isEmpty();
    SavedData::token = baseUrl.isEmpty() ? QString() : QStringLiteral("token");
    SavedData::baseUrl = baseUrl;
}

// The kiosk's root view (App.qml) loaded as the kiosk loads it, for the tests that drive the
// real screens with keys and clicks.
class RootView
{
public:
    // Loads the root view and waits until its window is active; null when it does not come.
    QQuickWindow *open()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/App.qml")));
        const QList<QObject *> roots = m_engine->rootObjects();
        m_window = roots.size() == 1 ? qobject_cast<QQuickWindow *>(roots.first()) : nullptr;
        if (!m_window || !QTest::qWaitForWindowActive(m_window)) {
            qWarning("the root view did not open (%d root objects)", int(roots.size()));
            m_window = nullptr;
        }
        return m_window;
    }

    // Ends the view. The screen stack outlives it; the next view starts from an empty one.
    void close()
    {
        m_engine.reset();
        m_window = nullptr;
        while (ScreenStack::instance()->pop()) { }
        QTest::qWait(1);
    }

    QQuickWindow *window() const { return m_window; }
    QQuickItem *item(const QString &objectName) const
    {
        return findItem(m_window->contentItem(), objectName);
    }

    // Types the (ASCII) characters, one key press each.
    void type(const QString &text) const
    {
        for (const QChar character : text)
            QTest::keyClick(m_window, character.toLatin1());
    }

    // The dialog on top once it has faded in, if it is the one named; null otherwise.
    static QQuickItem *dialogOnTop(const QString &objectName)
    {
        ScreenEntry *top = ScreenStack::instance()->top();
        if (!top || !top->isDialog() || top->progress() != 1.0)
            return nullptr;
        QQuickItem *item = top->item();
        return item && item->objectName() == objectName ? item : nullptr;
    }

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};
