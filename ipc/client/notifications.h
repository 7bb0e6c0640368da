// Socket notifications and the wait. A connection asks to be told of some
// events of its socket (connect done, readable, writable, closed by the
// peer); the wait runs on the calling thread, polls the socket and the
// thread's message queue together, turns the socket's readiness into
// message 1024 posted to the thread's client window, and takes and
// dispatches the thread's messages until the window procedure has set
// `endflag` to a value that ends the wait.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "ipc/client/client_state.h"

namespace ipcclient {

// Asks for the events (NotifyEvent bits; 0 cancels); 0, or the socket
// layer's error.
uint32_t request_notifications(ThreadContext* context, int32_t socket, uint32_t events);

struct WaitOutcome {
  bool ended_as_wanted;   // endflag took one of the values waited for
  bool quit;              // the thread's quit message ended the wait
  COBCI_RESULT failure;   // otherwise: 15/3842, 13/errcd, 15/4095 or 15/3844
};

// Waits for one of `wanted`. `close_wait`: the second wait of a close,
// whose message filter looks at @ZEV_YIELDCONTROL alone.
WaitOutcome wait_for(ThreadContext* context, const char* function, std::initializer_list<int16_t> wanted,
                     bool close_wait = false);

// The thread's hidden client window, made when it has none; false when the
// class or the window cannot be made.
bool ensure_client_window(ThreadContext* context);
void unregister_client_class();

}  // namespace ipcclient
