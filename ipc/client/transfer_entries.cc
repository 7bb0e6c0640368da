// COBCI_WRITE and COBCI_READ: the checks of the arguments (failures that
// leave the connection open), the LD name's translation, then one exchange
// with the server.
#include <algorithm>
#include <cstring>

#include "ipc/client/debug_log.h"
#include "ipc/client/exchange.h"
#include "ipc/client/ld_names.h"
#include "ipc/client/trace_file.h"
#include "platform/os/processes/process.h"

namespace ipcclient {
namespace {

constexpr int32_t kLongestWait = 999999999;

// The connection a send or a receive goes through, found from the handle
// and the LD name prepared; nothing with the failure in `failure`.
struct Transfer {
  ThreadContext* context;
  Connection* connection;
  std::string ld;
};

std::optional<Transfer> find_transfer(const int32_t* handle, const char* ld_name, COBCI_RESULT& failure) {
  ThreadContext* context = entry_context(false);
  if (context == nullptr) {
    failure = {COBCI_CLASS_ARGUMENT, COBCI_NO_CONNECTION};
    return std::nullopt;
  }
  auto ld = prepared_ld_name(context, ld_name, failure);
  if (!ld) return std::nullopt;
  Connection* connection = handle == nullptr ? nullptr : find_connection(context, *handle);
  if (connection == nullptr) {
    failure = {COBCI_CLASS_ARGUMENT, COBCI_NO_CONNECTION};
    return std::nullopt;
  }
  return Transfer{context, connection, *ld};
}

// 0, or the detail refusing the wait kind and time; the kinds that do not
// wait (0, and 2 for a send) have their wait time set to 0.
int32_t wait_refused(COBCI_PARAM* param, bool send) {
  if (param->wait_kind == 0 || (send && param->wait_kind == 2)) {
    param->wait_time = 0;
    return 0;
  }
  if (param->wait_kind != 1) return COBCI_BAD_WAIT_KIND;
  return param->wait_time >= 0 && param->wait_time <= kLongestWait ? 0 : COBCI_BAD_WAIT_TIME;
}

bool length_allowed(int32_t length) { return length >= 0 && length <= kMaxMessageLength; }

// The request of the transfer, its LD translated; false with the failure.
bool prepare_request(Transfer& transfer, char type, const COBCI_PARAM& param, Request& request, std::string& server_ld,
                     COBCI_RESULT& failure) {
  auto translated = translated_ld_name(transfer.connection, transfer.ld, failure);
  if (!translated) return false;
  server_ld = *translated;
  transfer.context->current_socket = transfer.connection->socket;
  request.type = type;
  request.kind = param.wait_kind;
  request.wait_time = param.wait_time;
  request.exe_name = transfer.context->EXEname;
  request.ld = server_ld;
  request.trace = trace_active();
  if (request.trace) {
    request.process_id = platform::os::process_id();
    request.thread_id = platform::os::thread_id();
  }
  return true;
}

void trace_request(const char* function, uint32_t length, const Request& request) {
  CI_TRACE(function, "Message Datas", kTraceEtc,
           "AllLength=%ld Type=%c LD=%.8s MesLength=%ld Priority=%d BufLength=%d WaitTime=%d",
           static_cast<long>(length), request.type, request.ld.data(), static_cast<long>(request.mes_length),
           request.priority, request.buf_length, request.wait_time);
}

}  // namespace
}  // namespace ipcclient

IPCCLIENT_API int32_t COBCI_WRITE(COBCI_RESULT* result, const int32_t* handle, const char* ld_name,
                                  COBCI_PARAM* param, const void* data) {
  using namespace ipcclient;
  constexpr const char* kWrite = "COBCI_WRITE";
  CI_STEP(kWrite, "start", kTracePassage);
  COBCI_RESULT failure{0, 0};
  auto transfer = find_transfer(handle, ld_name, failure);
  if (!transfer) return answer(result, failure.error_class, failure.detail);
  if (param == nullptr || !length_allowed(param->length)) return answer(result, COBCI_CLASS_ARGUMENT, COBCI_BAD_LENGTH);
  if (int32_t detail = wait_refused(param, true); detail != 0) return answer(result, COBCI_CLASS_ARGUMENT, detail);
  if (param->priority < 0) return answer(result, COBCI_CLASS_ARGUMENT, COBCI_BAD_PRIORITY);
  Request request;
  std::string server_ld;
  if (!prepare_request(*transfer, 'W', *param, request, server_ld, failure)) {
    return answer(result, failure.error_class, failure.detail);
  }
  request.priority = param->priority;
  request.mes_length = param->length;
  ThreadContext* context = transfer->context;
  uint32_t length = encode_request(request, context->message_buffer);
  if (param->length > 0) std::memcpy(context->message_buffer + kRequestBytes, data, static_cast<size_t>(param->length));
  trace_request(kWrite, length, request);
  ReplyHeader reply;
  if (!status_exchange(context, transfer->connection, kWrite, length, reply, failure) ||
      !end_exchange(context, transfer->connection, failure)) {
    return answer(result, failure.error_class, failure.detail);
  }
  CI_TRACE(kWrite, "end", kTraceOk, "error=%d detail=%d", reply.error_class, reply.detail);
  return answer(result, reply.error_class, reply.detail);
}

IPCCLIENT_API int32_t COBCI_READ(COBCI_RESULT* result, const int32_t* handle, const char* ld_name,
                                 COBCI_PARAM* param, void* buffer) {
  using namespace ipcclient;
  constexpr const char* kRead = "COBCI_READ";
  CI_STEP(kRead, "start", kTracePassage);
  if (param != nullptr) param->priority = 0;
  COBCI_RESULT failure{0, 0};
  auto transfer = find_transfer(handle, ld_name, failure);
  if (!transfer) return answer(result, failure.error_class, failure.detail);
  if (param == nullptr) return answer(result, COBCI_CLASS_ARGUMENT, COBCI_BAD_LENGTH);
  if (int32_t detail = wait_refused(param, false); detail != 0) return answer(result, COBCI_CLASS_ARGUMENT, detail);
  if (!length_allowed(param->length)) return answer(result, COBCI_CLASS_ARGUMENT, COBCI_BAD_LENGTH);
  Request request;
  std::string server_ld;
  if (!prepare_request(*transfer, 'R', *param, request, server_ld, failure)) {
    return answer(result, failure.error_class, failure.detail);
  }
  request.buf_length = param->length;
  ThreadContext* context = transfer->context;
  uint32_t length = encode_request(request, context->message_buffer);
  trace_request(kRead, length, request);
  ReplyHeader reply;
  size_t received;
  if (!exchange(context, transfer->connection, kRead, length, reply, received, failure)) {
    return answer(result, failure.error_class, failure.detail);
  }
  int32_t taken = 0;
  switch (check_receive_reply(reply, received)) {
    case ReceiveReply::kWrongLength:
      debug_log("COBCI_READ-Error:データ長が異なる\r\n");
      release_connection(context, transfer->connection);
      return answer(result, COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH);
    case ReceiveReply::kNoMessage:
      break;
    case ReceiveReply::kMessage:
      // A whole message (class 0) longer than the caller's buffer does not
      // come from a server that keeps to the dialogue: it is refused, never
      // copied past the buffer. Class 1 brings the message cut to it.
      if (reply.error_class == 0 && reply.mes_length > param->length) {
        release_connection(context, transfer->connection);
        return answer(result, COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH);
      }
      if (reply.error_class == 0 || reply.error_class == 1) taken = std::min(reply.mes_length, param->length);
      std::memcpy(buffer, context->message_buffer + kDataReplyHeaderBytes, static_cast<size_t>(taken));
      break;
  }
  if (!end_exchange(context, transfer->connection, failure)) return answer(result, failure.error_class, failure.detail);
  param->priority = taken;
  return answer(result, reply.error_class, reply.detail);
}
