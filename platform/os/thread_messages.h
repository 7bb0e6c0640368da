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
};

inline constexpr uint32_t kQuitMessage = 0x0012;

void post_thread_message(uint32_t thread, const ThreadMessage& message);
// The calling thread's next message, removed from its queue.
std::optional<ThreadMessage> peek_thread_message();
ThreadMessage wait_thread_message();
// Hands a message to its window; a message for the thread itself has none.
void dispatch_thread_message(const ThreadMessage& message);

}  // namespace platform::os
