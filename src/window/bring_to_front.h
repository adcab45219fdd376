#pragma once

class QWindow;

// Restores, raises and activates the window, keeping a full-screen or maximised state: what a
// later start's hand-over asks of the running kiosk.
void bringToFront(QWindow *window);
