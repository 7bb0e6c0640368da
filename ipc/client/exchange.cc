/*
 * Carries one request out of the thread's message buffer and one reply back into the same buffer,
 * over context->current_socket, which must be set beforehand. exchange sends, asks for read and
 * close events, waits and then receives; status_exchange adds the check of a status reply. Sending
 * and receiving try the socket first and wait only when it would block. end_exchange is a separate
 * step after a success: it cancels the notifications and clears current_socket. Failures come back
 * in COBCI_RESULT, and exchange passes its own to close_after_failure.
 */
#include "ipc/client/exchange.h"

#include "ipc/client/debug_log.h"
#include "ipc/client/notifications.h"
#include "ipc/client/trace_file.h"
#include "platform/net/nonblocking_socket.h"
#include "platform/net/socket_layer_errors.h"

namespace ipcclient {
namespace {

// Asks for the events this step needs before each wait; a refusal is reported as class 13 with the
// socket layer's number. True means only that the wait ended with kReady, so the caller has to try
// the socket again.
bool wait_ready(ThreadContext* context, const char* function, uint32_t events, COBCI_RESULT& result) {
  if (uint32_t error = request_notifications(context, context->current_socket, events); error != 0) {
    result = {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
    return false;
  }
  WaitOutcome outcome = wait_for(context, function, {kReady});
  if (outcome.ended_as_wanted) return true;
  result = outcome.failure;
  return false;
}

}  // namespace

bool send_request(ThreadContext* context, const char* function, size_t length, COBCI_RESULT& result) {
  CI_TRACE("MSGSND", "start", kTracePassage, "send %zu bytes", length);
  size_t sent = 0;
  // One call may take only a part: if 60 of 100 bytes go out, the next turn offers 40 from offset
  // 60. On success result is left untouched.
  while (sent < length) {
    uint32_t error = 0;
    long n = platform::net::send_bytes(context->current_socket, context->message_buffer + sent, length - sent, &error);
    if (n >= 0) {
      sent += static_cast<size_t>(n);
      CI_TRACE("MSGSND", "send", kTraceOk, "send %ld bytes", n);
      continue;
    }
    if (error != platform::net::kSocketWouldBlock) {
      result = {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
      CI_TRACE("MSGSND", "send", kTraceNg, "error=%d detail=%d", result.error_class, result.detail);
      return false;
    }
    if (!wait_ready(context, function, kFdWrite | kFdClose, result)) {
      if (result.detail == COBCI_SERVER_DISCONNECTED) CI_STEP("MSGSND", "FD_CLOSE in FD_READ", kTraceNg);
      return false;
    }
  }
  return true;
}

bool receive_reply(ThreadContext* context, const char* function, ReplyHeader& reply, size_t& received,
                   COBCI_RESULT& result) {
  received = 0;
  unsigned char* buffer = context->message_buffer;
  while (received < kReplyCapacity) {
    uint32_t error = 0;
    long n = platform::net::receive_bytes(context->current_socket, buffer + received, kReplyCapacity - received,
                                         &error);
    if (n > 0) {
      received += static_cast<size_t>(n);
      CI_TRACE("MSGRCV", "recv", kTraceOk, "received %ld bytes", n);
      if (reply_complete(buffer, received)) break;
      continue;
    }
    // The space offered is above 0 inside this loop, so 0 means that the peer closed before
    // reply_complete was satisfied.
    if (n == 0) {
      CI_STEP("MSGRCV", "Server Already Closes", kTraceNg);
      result = {COBCI_CLASS_CLIENT, COBCI_SERVER_DISCONNECTED};
      return false;
    }
    if (error != platform::net::kSocketWouldBlock) {
      result = {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
      return false;
    }
    // The wait may end the thread's connections (WM_CLOSE): the buffer is
    // not touched after a failed wait.
    if (!wait_ready(context, function, kFdRead | kFdClose, result)) return false;
    buffer = context->message_buffer;
  }
  // A header cut short never reaches the fields behind it.
  if (received < kStatusReplyBytes) {
    result = {COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH};
    return false;
  }
  // A full buffer also ends the loop, so getting here does not prove the reply whole. The decoded
  // lengths still have to be compared with received, as status_exchange does through
  // status_reply_sound.
  reply = decode_reply_header(buffer);
  CI_TRACE("MSGRCV", "end", kTraceEtc, "socket:%ld AllLength=%d MesLength=%d error=%d detail=%d dataAdress=%lx",
           static_cast<long>(context->current_socket), reply.all_length, reply.mes_length, reply.error_class,
           reply.detail, static_cast<unsigned long>(reply.data_word));
  result = {0, 0};
  return true;
}

// Class and detail are tested together because in class 13 the detail is a socket layer number,
// not one of the fixed codes. A failed wait may have released the connection, so connection_listed
// has to come before release_connection.
void close_after_failure(ThreadContext* context, Connection* connection, const COBCI_RESULT& result) {
  if (result.detail == COBCI_CLIENT_TERMINATED && result.error_class == COBCI_CLASS_CLIENT) return;
  if (connection_listed(context, connection)) release_connection(context, connection);
}

bool exchange(ThreadContext* context, Connection* connection, const char* function, size_t length,
              ReplyHeader& reply, size_t& received, COBCI_RESULT& result) {
  bool done = send_request(context, function, length, result);
  if (done) {
    // Asked for once the whole request is out, since a send that blocked last asked for write
    // events.
    if (uint32_t error = request_notifications(context, context->current_socket, kFdRead | kFdClose); error != 0) {
      result = {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
      debug_log("Windows Sockets error(client) %d: WSAAsyncSelect failure.", static_cast<int>(error));
      done = false;
    }
  }
  if (done) {
    WaitOutcome outcome = wait_for(context, function, {kReady});
    if (!outcome.ended_as_wanted) result = outcome.failure;
    done = outcome.ended_as_wanted;
  }
  if (done) done = receive_reply(context, function, reply, received, result);
  if (!done) {
    CI_TRACE(function, "error", kTraceNg, "error=%d detail=%d", result.error_class, result.detail);
    close_after_failure(context, connection, result);
  }
  return done;
}

bool status_exchange(ThreadContext* context, Connection* connection, const char* function, size_t length,
                     ReplyHeader& reply, COBCI_RESULT& result) {
  size_t received;
  if (!exchange(context, connection, function, length, reply, received, result)) return false;
  if (status_reply_sound(reply, received)) return true;
  release_connection(context, connection);
  // receive_reply left 0/0 in result; without this the caller would get false together with a
  // success code.
  result = {COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH};
  return false;
}

bool end_exchange(ThreadContext* context, Connection* connection, COBCI_RESULT& result) {
  if (uint32_t error = request_notifications(context, connection->socket, 0); error != 0) {
    release_connection(context, connection);
    result = {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
    return false;
  }
  context->current_socket = 0;
  return true;
}

}  // namespace ipcclient
