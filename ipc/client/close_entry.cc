// COBCI_CLOSE: the close request and the server's answer, then the orderly
// end: the client shuts its sending side, waits for the server to close
// (or for data), and releases the connection whatever the server answered.
#include "ipc/client/debug_log.h"
#include "ipc/client/exchange.h"
#include "ipc/client/notifications.h"
#include "ipc/client/trace_file.h"
#include "platform/os/processes/process.h"
#include "platform/net/nonblocking_socket.h"

IPCCLIENT_API int32_t COBCI_CLOSE(COBCI_RESULT* result, const int32_t* handle) {
  using namespace ipcclient;
  constexpr const char* kClose = "COBCI_CLOSE";
  CI_STEP(kClose, "start", kTracePassage);
  ThreadContext* context = entry_context(false);
  Connection* connection = handle == nullptr ? nullptr : find_connection(context, *handle);
  if (connection == nullptr) return answer(result, COBCI_CLASS_ARGUMENT, COBCI_NO_CONNECTION);

  Request request;
  request.type = 'C';
  request.exe_name = context->EXEname;
  request.trace = trace_active();
  if (request.trace) {
    request.process_id = platform::os::process_id();
    request.thread_id = platform::os::thread_id();
  }
  context->current_socket = connection->socket;
  uint32_t length = encode_request(request, context->message_buffer);
  CI_TRACE(kClose, "Message Datas", kTraceEtc, "AllLength=%ld Type=%c MesLength=%ld Priority=%d BufLength=%d WaitTime=%d",
           static_cast<long>(length), 'C', 0L, 0, 0, 0);
  ReplyHeader reply;
  COBCI_RESULT outcome;
  if (!status_exchange(context, connection, kClose, length, reply, outcome)) {
    return answer(result, outcome.error_class, outcome.detail);
  }
  debug_log("COBCI_CLOSE\r\n");
  if (uint32_t error = request_notifications(context, connection->socket, kFdClose); error != 0) {
    release_connection(context, connection);
    return answer(result, COBCI_CLASS_SOCKET, static_cast<int32_t>(error));
  }
  if (!platform::net::shut_down_sending(connection->socket)) CI_STEP(kClose, "shutdown", kTraceNg);
  WaitOutcome ending = wait_for(context, kClose, {kReady, kServerClosed}, true);
  if (!ending.ended_as_wanted) {
    close_after_failure(context, connection, ending.failure);
    return answer(result, ending.failure.error_class, ending.failure.detail);
  }
  request_notifications(context, connection->socket, 0);
  release_connection(context, connection);
  CI_TRACE(kClose, "end", kTraceOk, "error=%d detail=%d", reply.error_class, reply.detail);
  return answer(result, reply.error_class, reply.detail);
}
