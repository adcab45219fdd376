// Linked into every QTest executable: a warning of a QML engine (a binding that throws, a name
// that no longer exists, a type error) fails the test function it arrives in, unless the test
// expects it with QTest::ignoreMessage. Without this such a warning is printed and the test
// passes, so a screen whose text has silently gone blank looks fine.
//
// Tests make their engines in many ways (views, application engines, bare engines with
// components of their own), so each engine is found by the first event that it, its view or
// one of its objects receives, and watched from then on. The engine's warnings signal comes
// just before it prints the warning; the printed line is then marked as one that fails, which
// QTest checks after its list of expected messages.

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickView>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace
{
class QmlWarningWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(event);
        QQmlEngine *engine = qobject_cast<QQmlEngine *>(watched);
        if (!engine)
            if (auto *view = qobject_cast<QQuickView *>(watched))
                engine = view->engine();
        if (!engine)
            engine = qmlEngine(watched);
        if (engine && !m_engines.contains(engine))
            watch(engine);
        return false;
    }

private:
    void watch(QQmlEngine *engine)
    {
        m_engines.insert(engine);
        connect(engine, &QQmlEngine::warnings, this, &QmlWarningWatch::failOn);
        connect(engine, &QObject::destroyed, this, [this, engine] { m_engines.remove(engine); });
    }

    static void failOn(const QList<QQmlError> &warnings)
    {
        if (!QTest::currentTestFunction())
            return;
        for (const QQmlError &warning : warnings) {
            if (warning.messageType() != QtWarningMsg && warning.messageType() != QtCriticalMsg)
                continue;
            const QString pattern = QRegularExpression::escape(warning.toString());
            QTest::failOnWarning(QRegularExpression(QStringLiteral("\\A%1\\z").arg(pattern)));
        }
    }

    QSet<QQmlEngine *> m_engines;
};

void installQmlWarningWatch()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new QmlWarningWatch(app));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installQmlWarningWatch)
