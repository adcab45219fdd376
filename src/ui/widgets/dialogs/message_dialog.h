#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Shows `text` with an "Ok" button on the application's screen stack (ScreenStack::instance()),
// over whatever screen is on top. "Ok" or a click outside the dialog removes it. The dialog is on
// the stack by the time the call returns, so callers that need not wait may drop the task;
// awaiting it waits until the dialog has been closed.
QCoro::Task<> showMessageDialog(QString text);
