#pragma once

#include <QObject>
#include <QTimer>

// Hides the mouse pointer over every window of the application while the mouse rests: hidden
// from the start, shown again when the mouse moves, and hidden once more after idleMs without
// a move. Touch and keys (the scanner) leave it hidden.
class CursorHider : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultIdleMs = 3000;

    explicit CursorHider(int idleMs = defaultIdleMs, QObject *parent = nullptr);
    ~CursorHider() override;

    bool isHidden() const { return m_hidden; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hide();
    void show();

    QTimer m_idle;
    bool m_hidden = false;
};
