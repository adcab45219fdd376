#pragma once

// Sets the organisation and application names that name the per-user data folder
// (XDG_DATA_HOME/Zelt/PriceChecker here, the roaming profile's Zelt\PriceChecker on Windows).
// The kiosk, the admin tool and the tests call it right after creating the application object.
void setApplicationIdentity();
