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

// Whether a listener takes a client, from what the system said when asked for the client's
// computer: `named` when it named one (the client came over the network), else the error code
// of the call. Only a client the system reports as local (ERROR_PIPE_LOCAL) is taken, and one
// on a system without the call (ERROR_CALL_NOT_IMPLEMENTED: wine, whose pipes no other
// computer can open; Windows has it since Vista). Any other failure leaves the origin untold
// and refuses the client.
bool takesPipeClient(bool named, unsigned long error);

// Asks the system about the client at the far end of a pipe this process serves and decides
// with takesPipeClient. When it refuses, `reason` gets why: the client's computer, or the
// system's text for the failure.
bool pipeClientIsLocal(void *pipe, std::string *reason);

} // namespace user_session
