#pragma once

#include "connectivity/connectivity.h"

#include <QCoro/QCoroTask>

// The connectivity gate in front of every network action of the login flow. Asks which links
// are up (without blocking the UI thread) and answers true when one is usable. Otherwise it
// puts the no-connection dialog on the screen stack, in the current language, and answers
// false at once, without waiting for the dialog to be closed.
QCoro::Task<bool> showNoInternetDialog();
