#pragma once

#include "platform/connectivity.h"

#include <QCoro/QCoroTask>

// Whether the login flow may go to its servers over these links: Wi-Fi, mobile data or
// Ethernet. A VPN or Bluetooth link rides on another link or leads nowhere useful on its own.
bool hasUsableConnection(const Connectivity::ConnectivityKinds &kinds);

// The connectivity gate in front of every network action of the login flow. Asks which links
// are up (without blocking the UI thread) and answers true when one is usable. Otherwise it
// puts the no-connection dialog on the screen stack, in the current language, and answers
// false at once, without waiting for the dialog to be closed.
QCoro::Task<bool> showNoInternetDialog();
