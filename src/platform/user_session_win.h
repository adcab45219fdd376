#pragma once

#include <string>

// Who this process runs as, and named pipes that only this user's processes in this session
// share. Windows only; no Qt.
namespace user_session
{

// "-" + this user's SID + "-" + the session's number ("-S-1-5-21-…-1001-1"); empty when the
// system does not tell them.
std::wstring nameSuffix();

// Creates the pipe as the first instance of its name, for this user only and refusing remote
// clients, and closes it again: true when no other process had the name. `error` gets the
// system's reason otherwise.
bool claimPipeName(const std::wstring &name, std::string *error);

// Whether the process at the server end of a connected pipe runs as this user. False when it
// cannot be told.
bool pipeServerIsThisUser(void *pipe);

} // namespace user_session
