#pragma once

#include <QString>

// The access token at rest. The settings file holds it only in a protected form that this
// user on this device can turn back: DPAPI on Windows, elsewhere libsodium secretbox under a
// random per-user key kept outside the settings folder in a file only its owner can read. Like
// DPAPI this guards against other users and a copied settings file, not against the same
// user's own processes.

// Marks the protected form, so a value without it can be told apart as a plain token.
inline constexpr char protectedTokenPrefix[] = "sealed1:";

// The protected form of the token. Throws std::runtime_error when the platform cannot protect
// it; the message never contains the token.
QString protectToken(const QString &token);

// The token for a stored value: a value without the prefix is the token itself; a protected
// value that cannot be turned back reads as the empty token (the device then asks for
// sign-in) and writes one log line that does not contain the value.
QString unprotectToken(const QString &stored);

// Tidies the token key's folder at start: copies of the key left by a process that ended while
// it made the key are deleted.
void removeLeftoverTokenKeyCopies();
