// One request out and one reply in, on the thread's current socket.
#pragma once

#include <cstddef>

#include "ipc/client/client_state.h"
#include "ipc/client/wire_format.h"

namespace ipcclient {

// Sends `length` bytes of the request at the start of the thread's message
// buffer; false with the failure in `result`.
bool send_request(ThreadContext* context, const char* function, size_t length, COBCI_RESULT& result);
// Receives one reply into the thread's message buffer; false with the
// failure in `result`. On success `received` is the bytes that arrived.
bool receive_reply(ThreadContext* context, const char* function, ReplyHeader& reply, size_t& received,
                   COBCI_RESULT& result);

// The request, the wait for its reply and the reply: what a send, a
// receive and a close share. On failure the connection is closed unless
// the wait ended with 3844 (WM_CLOSE closed it already).
bool exchange(ThreadContext* context, Connection* connection, const char* function, size_t length,
              ReplyHeader& reply, size_t& received, COBCI_RESULT& result);

// An exchange whose reply must be a 20-byte status reply (send, close);
// one of another length closes the connection with 15/4082.
bool status_exchange(ThreadContext* context, Connection* connection, const char* function, size_t length,
                     ReplyHeader& reply, COBCI_RESULT& result);
// Cancels the connection's notifications once its exchange is done; a
// failure closes the connection with class 13.
bool end_exchange(ThreadContext* context, Connection* connection, COBCI_RESULT& result);

// Releases the connection when it is still the thread's (a wait may have
// seen WM_CLOSE release it).
void close_after_failure(ThreadContext* context, Connection* connection, const COBCI_RESULT& result);

}  // namespace ipcclient
