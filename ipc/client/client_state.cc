// Thread contexts and connections: made by an open, released by the last
// close, by WM_CLOSE on the client window, or when the run unit ends.
#include "ipc/client/client_state.h"

#include <cstdlib>
#include <cstring>

#include "ipc/client/trace_file.h"
#include "platform/net/stream_socket.h"
#include "platform/ui/windows/window.h"

namespace ipcclient {
namespace {

void free_connection(Connection* connection) {
  for (LdEntry* entry = connection->first_ld; entry != nullptr;) {
    LdEntry* next = entry->next;
    std::free(entry);
    entry = next;
  }
  std::free(connection);
}

void unlink_context(ProcessState& state, ThreadContext* context) {
  std::lock_guard guard(state.contexts);
  if (context->previous != nullptr) context->previous->next = context->next;
  else state.first = context->next;
  if (context->next != nullptr) context->next->previous = context->previous;
  else state.last = context->previous;
  context->next = context->previous = nullptr;
}

void destroy_client_window(ThreadContext* context) {
  if (context->window == nullptr) return;
  platform::ui::destroy_window(static_cast<platform::ui::WindowHandle>(context->window));
  context->window = nullptr;
}

}  // namespace

ProcessState& process() {
  // An object of the library itself, not a heap block: the library may be
  // unloaded and loaded again (the runtime core looks it up at each run
  // unit's end), and nothing of it may stay behind.
  static ProcessState state;
  return state;
}

ThreadContext* thread_context() {
  ProcessState& state = process();
  if (!state.slot) return nullptr;
  return static_cast<ThreadContext*>(platform::os::thread_slot_get(*state.slot));
}

ThreadContext* make_thread_context() {
  ProcessState& state = process();
  if (!state.slot) return nullptr;
  auto* context = static_cast<ThreadContext*>(std::calloc(1, sizeof(ThreadContext)));
  if (context == nullptr) return nullptr;
  if (!platform::os::thread_slot_set(*state.slot, context)) {
    std::free(context);
    return nullptr;
  }
  std::lock_guard guard(state.contexts);
  context->previous = state.last;
  if (state.last != nullptr) state.last->next = context;
  else state.first = context;
  state.last = context;
  return context;
}

ThreadContext* entry_context(bool create) {
  ProcessState& state = process();
  std::lock_guard guard(state.entry);
  ThreadContext* context = thread_context();
  if (context == nullptr && create) context = make_thread_context();
  return context;
}

namespace {

// Frees a context with its connections (their sockets closed, nothing sent
// to the server); the caller has unlinked it and seen to its window.
void free_context(ThreadContext* context) {
  for (Connection* connection = context->first; connection != nullptr;) {
    Connection* next = connection->next;
    if (connection->socket != 0) platform::net::close_socket(connection->socket);
    free_connection(connection);
    connection = next;
  }
  std::free(context->message_buffer);
  std::free(context);
}

}  // namespace

void release_thread_context() {
  ThreadContext* context = thread_context();
  if (context == nullptr) return;
  ProcessState& state = process();
  unlink_context(state, context);
  destroy_client_window(context);
  free_context(context);
  platform::os::thread_slot_set(*state.slot, nullptr);
}

void release_all_contexts() {
  ProcessState& state = process();
  std::lock_guard guard(state.contexts);
  for (ThreadContext* context = state.first; context != nullptr;) {
    ThreadContext* next = context->next;
    free_context(context);
    context = next;
  }
  state.first = state.last = nullptr;
}

Connection* find_connection(ThreadContext* context, int32_t handle) {
  if (context == nullptr || context->OpenCount == 0) return nullptr;
  for (Connection* connection = context->first; connection != nullptr; connection = connection->next) {
    if (connection->socket == handle && handle != 0) return connection;
  }
  return nullptr;
}

bool connection_listed(ThreadContext* context, const Connection* connection) {
  for (Connection* listed = context->first; listed != nullptr; listed = listed->next) {
    if (listed == connection) return true;
  }
  return false;
}

void release_connection(ThreadContext* context, Connection* connection) {
  CI_TRACE("yClose", "start", kTracePassage, "socket:%d", connection->socket);
  if (connection->socket != 0 && !platform::net::close_socket(connection->socket)) {
    CI_STEP("yClose", "closesocket", kTraceNg);
  }
  if (context->current_socket == connection->socket) context->current_socket = 0;
  if (context->notify_socket == connection->socket) context->notify_socket = 0, context->notify_events = 0;
  connection->socket = 0;
  if (connection->previous != nullptr) connection->previous->next = connection->next;
  else context->first = connection->next;
  if (connection->next != nullptr) connection->next->previous = connection->previous;
  else context->last = connection->previous;
  free_connection(connection);
  if (context->OpenCount == 1) {
    std::free(context->message_buffer);
    context->message_buffer = nullptr;
    context->code_type = kSystemCode;
    context->code_type_set = 0;
    context->first = context->last = nullptr;
    std::memset(context->EXEname, 0, sizeof context->EXEname);
  }
  if (context->OpenCount > 0) --context->OpenCount;
  if (context->OpenCount == 0) destroy_client_window(context);
  CI_STEP("yClose", "end", kTracePassage);
}

int32_t answer(COBCI_RESULT* result, int32_t error_class, int32_t detail) {
  if (result != nullptr) {
    result->error_class = error_class;
    result->detail = detail;
  }
  return error_class == 0 ? 0 : -1;
}

}  // namespace ipcclient
