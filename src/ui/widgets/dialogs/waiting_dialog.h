#pragma once

#include <QString>

// Puts a spinner with `text` under it on the application's screen stack (ScreenStack::instance())
// and returns at once. The user cannot close it: it has no buttons and ignores clicks outside it.
// The caller takes it away by removing the top entry of the stack or by replacing it.
void showWaitingDialog(const QString &text);
