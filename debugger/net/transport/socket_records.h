// The records of the sockets the layer knows: each in the socket list of the
// thread entry that registered it, all under the table lock. A socket is
// closed and its record removed in one step under that lock, so a
// descriptor number the system hands out again can never meet a stale
// record (which the exit clean-up would close).
#pragma once

#include <cstdint>

namespace dbgnet {

// Closes the socket and removes its record from whichever thread entry
// holds it (the calling thread's first). False, record kept, when the close
// fails (errno set).
bool close_and_forget(uint32_t socket);

// Ends a connection after a failure: shutdown of both directions, close;
// the calling thread notes the number as ended (see ended_by_transport).
void end_connection(uint32_t socket);

// Whether the transport ended this connection on the calling thread since
// the thread last registered the number; the note is used up. The thread
// that was told its connection is closed then closes nothing: by now the
// system may have handed the number to the next accepted client.
bool ended_by_transport(uint32_t socket);

// Marks the calling thread's record of the socket as handed over (kind 0),
// so that the exit clean-up closes it without shutting the connection down.
void mark_handed_over(uint32_t socket);

}  // namespace dbgnet
