// Window messages posted to threads. The run-time's windows live in the user
// interface layer; what the core needs of messages is a queue per thread
// that any thread can post to and its owner can drain or wait on.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::os {

struct ThreadMessage {
  uint32_t message;
  uintptr_t first;
  intptr_t second;
  void* window = nullptr;  // the window it is for; null: for the thread itself
  // The keyboard state a key the user pressed was posted with (the modifier
  // keys held), which the receiving thread takes on when it takes the
  // message; -1 for a message that carries none.
  int16_t key_state = -1;
};

inline constexpr uint32_t kQuitMessage = 0x0012;

void post_thread_message(uint32_t thread, const ThreadMessage& message);
// The calling thread's next message, removed from its queue.
std::optional<ThreadMessage> peek_thread_message();
// The calling thread's first message for `window`, or its quit message,
// removed from its queue; messages for other windows keep their place.
std::optional<ThreadMessage> peek_thread_message_for(const void* window);
// A descriptor of the calling thread's queue that poll() reports readable
// once a message has been posted to it since the last
// clear_thread_message_descriptor(); a loop that waits on sockets and on
// messages at once clears it, looks at the queue, then polls. Owned by the
// queue and closed when the thread ends.
int thread_message_descriptor();
void clear_thread_message_descriptor();
// Waits for the calling thread's next message. COBPLAT_MESSAGE_WAIT_LIMIT
// (milliseconds) bounds every wait: a headless run whose script of messages
// runs dry ends with exit code 254 instead of hanging.
ThreadMessage wait_thread_message();
// Nothing when no message arrives within the time (milliseconds).
std::optional<ThreadMessage> wait_thread_message_for(int32_t milliseconds);
// Hands a message to its window through the window layer's dispatcher; a
// message for the thread itself has no window and goes nowhere.
void dispatch_thread_message(const ThreadMessage& message);
using WindowDispatcher = void (*)(const ThreadMessage& message);
void set_window_dispatcher(WindowDispatcher dispatcher);

}  // namespace platform::os
