#pragma once

#include "startup.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

// Initial properties of a top-level QML window for the kiosk options: full-screen without
// decorations for --fullscreen, nothing otherwise. Set before the window is first shown, so
// that it never flashes up in its windowed size.
QVariantMap kioskWindowProperties(const KioskOptions &options);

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

// How long the start-up failure notice stays up when nobody closes it. The kiosk then ends,
// so that a service manager can start it again.
inline constexpr int startUpFailureNoticeMs = 60000;

// Shows why the kiosk cannot start in a window of its own (full-screen with --fullscreen),
// and returns once it has been closed: by the person in front of it, or after closeAfterMs.
// False when the window could not be built.
bool showStartUpFailure(const QString &reason, const KioskOptions &options, int closeAfterMs);
