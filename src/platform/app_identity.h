#pragma once

#include <QString>

// Sets the organisation and application names that name the per-user data folder
// (XDG_DATA_HOME/Zelt/PriceChecker here; on Windows the roaming profile's folder named after
// the company and product in the program's version resource).
// The kiosk, the admin tool and the tests call it right after creating the application object.
void setApplicationIdentity();

// The version of the kiosk and its tools, as the build names it ("1.0").
QString applicationVersion();
