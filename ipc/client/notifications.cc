// The socket's readiness is seen by poll() on the calling thread while it
// waits; a notification is posted once per request (as the window's own
// socket messages are: the window procedure cancels the request as it
// takes the message, and the next step asks again).
#include "ipc/client/notifications.h"

#include <algorithm>

#include "ipc/client/client_options.h"
#include "ipc/client/trace_file.h"
#include "platform/net/nonblocking_socket.h"
#include "platform/net/socket_layer_errors.h"
#include "platform/net/socket_readiness.h"
#include "platform/os/threads/thread_messages.h"
#include "platform/ui/windows/window.h"

namespace ipcclient {
namespace {

namespace ui = platform::ui;

constexpr char16_t kClassName[] = u"COBCI_CLI";
constexpr char16_t kWindowTitle[] = u"簡易アプリ間通信 Client";
constexpr uint32_t kOverlappedWindow = 0x00CF0000;

// The event sits in the low 16 bits and the error in the high 16: event 1 with error 10054
// (0x2746) packs to 0x27460001. handle_socket_message takes the two halves apart again.
intptr_t notification(uint32_t event, uint32_t error) { return static_cast<intptr_t>(event | error << 16); }

// What the socket's readiness means for the events asked for; false when
// there is nothing to tell yet.
bool readiness_event(ThreadContext* context, const platform::net::SocketReadiness& seen, intptr_t& second) {
  int32_t socket = context->notify_socket;
  uint32_t events = context->notify_events;
  // Connect is tested before write, since a finished connect also shows as writable; its outcome
  // travels in the error half.
  if (seen.writable && (events & kFdConnect)) {
    second = notification(kFdConnect, platform::net::connect_outcome(socket));
    return true;
  }
  if (seen.writable && (events & kFdWrite)) {
    second = notification(kFdWrite, 0);
    return true;
  }
  if (!seen.readable) return false;
  uint32_t error = 0;
  // The peek tells data from an end of stream, which both show as readable: 1 gives a read event,
  // 0 a close without error. On a would-block error nothing is posted and the request stays in
  // force.
  switch (platform::net::peek_socket(socket, &error)) {
    case 1: second = notification(kFdRead, 0); return true;
    case 0: second = notification(kFdClose, 0); return true;
    default:
      if (error == platform::net::kSocketWouldBlock) return false;
      second = notification(kFdClose, error);
      return true;
  }
}

// Waits on the watched socket and the message queue together, then posts at most one message. With
// no socket or no events asked for, -1 is passed and the queue alone is waited on.
void post_readiness(ThreadContext* context, int queue) {
  platform::net::SocketReadiness seen;
  uint32_t events = context->notify_events;
  bool watch = context->notify_socket != 0 && events != 0;
  bool readable = watch && (events & (kFdRead | kFdClose));
  bool writable = watch && (events & (kFdWrite | kFdConnect));
  if (!platform::net::wait_socket_or(watch ? context->notify_socket : -1, readable, writable, queue, seen)) return;
  intptr_t second;
  if (watch && readiness_event(context, seen, second)) {
    uintptr_t socket = static_cast<uintptr_t>(context->notify_socket);
    // Cleared before the post so that the loop of wait_for, coming back here with the socket still
    // ready, does not post the same event again. notify_socket stays as it was.
    context->notify_events = 0;
    ui::post_message(static_cast<ui::WindowHandle>(context->window), kSocketMessage, socket, second);
  }
}

std::optional<ui::Message> next_message(ThreadContext* context, bool every_message) {
  if (every_message) return ui::peek_message();
  if (auto message = platform::os::peek_thread_message_for(context->window)) return message;
  return std::nullopt;
}

bool socket_of_thread(ThreadContext* context, int32_t socket) {
  for (Connection* connection = context->first; connection != nullptr; connection = connection->next) {
    if (connection->socket == socket) return true;
  }
  return false;
}

void handle_socket_message(ThreadContext* context, uintptr_t first, intptr_t second) {
  uint32_t event = static_cast<uint32_t>(second) & 0xFFFF;
  uint32_t error = static_cast<uint32_t>(second) >> 16 & 0xFFFF;
  int32_t socket = static_cast<int32_t>(first);
  if (event != kFdRead && event != kFdWrite && event != kFdConnect && event != kFdClose) return;
  // A notification that outlived its socket (closed by WM_CLOSE while the
  // notification was on its way) tells nothing.
  if (!socket_of_thread(context, socket)) return;
  CI_TRACE("WndProcRcv", "Message Arrived", kTraceEtc, "socket:%d event=%u error=%u", socket, event, error);
  if (error != 0) {
    context->endflag = kNotifyError;
    // The code is stored as signed 16 bits: 40000 is kept as -25536, and wait_for casts it back
    // through uint16_t to 40000.
    context->errcd = static_cast<int16_t>(error);
    return;
  }
  // Cancels what is still asked of this socket; when another socket is being watched, the call
  // leaves that watch alone.
  if (uint32_t failed = request_notifications(context, socket, 0); failed != 0) {
    context->endflag = kNotifyError;
    context->errcd = static_cast<int16_t>(failed);
    return;
  }
  // Sockets are compared first, so a notice for a different connection of the thread becomes
  // kOtherSocket whatever its event, and cannot pass for the awaited answer.
  if (socket != context->current_socket) context->endflag = kOtherSocket;
  else if (event == kFdRead || event == kFdWrite) context->endflag = kReady;
  else if (event == kFdConnect) context->endflag = kConnected;
  else context->endflag = kServerClosed;
  CI_TRACE("WndProcRcv", "endflag", kTraceEtc, "endflag=%d", context->endflag);
}

void close_all_connections(ThreadContext* context) {
  for (Connection* connection = context->first; connection != nullptr;) {
    // Read before the release, after which the connection must not be touched.
    Connection* next = connection->next;
    release_connection(context, connection);
    connection = next;
  }
}

}  // namespace

// A thread has a single watch: a new request replaces the earlier one, even one for another
// socket. The caller asks first and then calls wait_for, which does the polling.
uint32_t request_notifications(ThreadContext* context, int32_t socket, uint32_t events) {
  if (!platform::net::is_socket(socket)) return platform::net::kSocketNotSocket;
  // Cancelling a socket that is not the watched one must not disturb the watch in place.
  if (events == 0 && context->notify_socket != socket) return 0;
  context->notify_socket = socket;
  context->notify_events = events;
  return 0;
}

WaitOutcome wait_for(ThreadContext* context, const char* function, std::initializer_list<int16_t> wanted,
                     bool close_wait) {
  // A value left by an earlier wait would otherwise be compared with `wanted` after the first
  // dispatched message.
  context->endflag = kWaiting;
  bool every_message = yield_to_all_messages(close_wait);
  int queue = platform::os::thread_message_descriptor();
  uint32_t traced = process().options.system_messages;
  for (;;) {
    // Cleared before the queue is drained, not after: a message posted in between then still marks
    // the descriptor, and post_readiness returns for it instead of sleeping on.
    platform::os::clear_thread_message_descriptor();
    while (auto message = next_message(context, every_message)) {
      if (message->message == ui::kQuitMessage) {
        CI_TRACE(function, "GetMessage", kTraceEtc, "GetMessage in : getmes_rtn=%d", 0);
        if (context->endflag != kWaiting) return {true, true, {0, 0}};
        // The quit code is in `first`. Code 0, as WndProcRcv posts after WM_CLOSE, gives
        // COBCI_CLIENT_TERMINATED; another code, such as 7, gives COBCI_INTERNAL.
        int32_t detail = message->first == 0 ? COBCI_CLIENT_TERMINATED : COBCI_INTERNAL;
        return {false, true, {COBCI_CLASS_CLIENT, detail}};
      }
      if (traced & 1) {
        CI_TRACE(function, "GetMessage", kTraceEtc, "GetMessage in : getmes_rtn=%d", 1);
        CI_TRACE(function, "GetMessage", kTraceEtc, "hwnd:0x%08lx msgid:0x%08x  lparam:0x%08x  wparam:0x%08x",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(message->window)), message->message,
                 static_cast<unsigned>(message->second), static_cast<unsigned>(message->first));
      }
      ui::dispatch_message(*message);
      int16_t flag = context->endflag;
      // `wanted` is looked at before the failures, so a caller that lists kServerClosed gets the
      // peer's close as success. A flag in neither group, such as kConnected during a wait for
      // kReady, lets the loop go on.
      if (std::find(wanted.begin(), wanted.end(), flag) != wanted.end()) return {true, false, {0, 0}};
      if (flag == kServerClosed) return {false, false, {COBCI_CLASS_CLIENT, COBCI_SERVER_DISCONNECTED}};
      if (flag == kNotifyError) return {false, false, {COBCI_CLASS_SOCKET, static_cast<uint16_t>(context->errcd)}};
      if (flag == kOtherSocket) return {false, false, {COBCI_CLASS_CLIENT, COBCI_INTERNAL}};
    }
    post_readiness(context, queue);
  }
}

bool ensure_client_window(ThreadContext* context) {
  ProcessState& state = process();
  if (!state.class_registered) {
    ui::WindowClass window_class;
    window_class.name = kClassName;
    window_class.procedure = reinterpret_cast<ui::WindowProcedure>(&WndProcRcv);
    window_class.instance = &state;
    // A refused registration is accepted when the class already exists for this instance.
    if (!ui::register_class(window_class) && !ui::class_registered(kClassName, &state)) return false;
    state.class_registered = true;
  }
  if (context->window != nullptr) return true;
  context->window = ui::create_window(kClassName, kWindowTitle, kOverlappedWindow, &state);
  return context->window != nullptr;
}

void unregister_client_class() {
  ProcessState& state = process();
  if (state.class_registered) ui::unregister_class(kClassName, &state);
  state.class_registered = false;
}

}  // namespace ipcclient

IPCCLIENT_API intptr_t WndProcRcv(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  using namespace ipcclient;
  ThreadContext* context = thread_context();
  if (context != nullptr && message == kSocketMessage) {
    handle_socket_message(context, first, second);
    return 0;
  }
  // The connections go first and the quit message follows, so by the time wait_for returns, the
  // connection its caller was using may be gone. The message is not handed to the default
  // procedure.
  if (context != nullptr && message == platform::ui::kCloseMessage) {
    CI_STEP("WndProcRcv", "WM_CLOSE", kTracePassage);
    close_all_connections(context);
    platform::ui::post_quit_message(0);
    return 0;
  }
  if (process().options.system_messages & 2) {
    CI_TRACE("WndProcRcv", "DefWindowProc", kTraceEtc, "msgid:0x%08x  lparam:0x%08x  wparam:0x%08x", message,
             static_cast<unsigned>(second), static_cast<unsigned>(first));
  }
  return platform::ui::default_window_procedure(static_cast<platform::ui::WindowHandle>(window), message, first,
                                                second);
}
