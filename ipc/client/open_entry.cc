// COBCI_OPEN: the thread's context, the server name in the thread's code
// type, the definition file's host and service, the socket layer, the
// client window, then the connect (waited for in the thread's message
// loop). Failures before the connection is counted free what the open
// made; later ones close the connection as every other path does.
#include <cstdlib>
#include <cstring>

#include "ipc/client/client_options.h"
#include "ipc/client/debug_log.h"
#include "ipc/client/exchange.h"
#include "ipc/client/definition_file.h"
#include "ipc/client/names.h"
#include "ipc/client/notifications.h"
#include "ipc/client/trace_file.h"
#include "platform/net/address_lookup.h"
#include "platform/net/nonblocking_socket.h"
#include "platform/net/service_names.h"
#include "platform/net/socket_layer_errors.h"
#include "platform/net/stream_socket.h"
#include "runtime/core/runcore.h"

namespace ipcclient {
namespace {

constexpr size_t kServerNameBytes = 15;
constexpr size_t kLongestCodeType = 19;
constexpr const char* kOpen = "COBCI_OPEN";

struct Failure {
  int32_t error_class;
  int32_t detail;
};

// The code type of this open: from @ZEV_CI_CODETYPE, else from the
// program's code system.
std::optional<int16_t> choose_code_type(COBCI_RESULT& failure) {
  if (auto value = option_value("@ZEV_CI_CODETYPE")) {
    if (value->substr(0, kLongestCodeType) == "EBCDIC-KANA") return kYmkCode;
    // An option with a different value refuses the open; it does not fall back to the program's
    // code system.
    failure = {COBCI_CLASS_CLIENT, COBCI_CODE_SYSTEM_REFUSED};
    return std::nullopt;
  }
  switch (QTRBGRCS(0)) {
    case 0: return kSystemCode;
    case 1: return kUtf8Code;
    default:
      failure = {COBCI_CLASS_CLIENT, COBCI_CODE_SYSTEM_REFUSED};
      return std::nullopt;
  }
}

bool dotted_form(const char* host) {
  for (size_t i = 0; i < 16; ++i) {
    char c = host[i];
    if (!(c >= '0' && c <= '9') && c != '.' && c != ' ' && c != '\0') return false;
  }
  return true;
}

// The field ends in at least one zero byte: with size 16, a text of 20 bytes keeps its first 15.
// `size` must not be 0, as size - 1 would wrap.
void copy_field(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The definition file's facts for the server; 0 or the detail of class 12.
int32_t read_definition(Connection* connection) {
  auto file = definition_file_path();
  if (!file) {
    CI_STEP(kOpen, "Attachmented Drive Name", kTraceNg);
    return COBCI_NO_DEFINITION_FILE;
  }
  copy_field(connection->EnvFile, sizeof connection->EnvFile, *file);
  auto host = definition_value(*file, connection->SrvName, "@HOSTNM", 15);
  auto host_name = host ? name_before_blank(*host) : std::nullopt;
  if (!host_name) {
    CI_STEP(kOpen, "GetPrivateProfileString", kTraceNg);
    return COBCI_NOT_DEFINED;
  }
  copy_field(connection->HstName, sizeof connection->HstName, *host_name);
  copy_field(connection->host_copy, sizeof connection->host_copy, *host_name);
  auto service = definition_value(*file, connection->SrvName, "@SERVICENM", 15);
  // Unlike the host, the service may be left out, which gives cobci. A value that is found but
  // begins with a blank is an error.
  std::optional<std::string> service_name = service ? name_before_blank(*service) : std::string("cobci");
  if (!service_name) return COBCI_NOT_DEFINED;
  copy_field(connection->SrvSvc, sizeof connection->SrvSvc, *service_name);
  return 0;
}

// Connects one address: 0, or the failure (class 13 or 15) with the
// connection's socket closed again.
Failure connect_address(ThreadContext* context, Connection* connection, const platform::net::StreamAddress& address,
                        bool& quit) {
  uint32_t error = 0;
  auto socket = platform::net::create_stream_socket(address.family, address.type, address.protocol, &error);
  if (!socket) {
    debug_log("COBCI_OPEN-Windows Sockets error %d : Couldn't create socket.\r\n", static_cast<int>(error));
    return {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
  }
  // Both fields must be set before the wait: handle_socket_message drops a notification whose
  // socket is in no listed connection, and turns one that differs from current_socket into
  // kOtherSocket.
  connection->socket = *socket;
  context->current_socket = *socket;
  CI_TRACE(kOpen, "socket", kTraceOk, "socket:%d", *socket);
  error = platform::net::start_connect(*socket, address.bytes.data(), address.bytes.size());
  Failure failure{0, 0};
  // Would-block means the connect is under way; its end arrives as kFdConnect. An answer of 0 is a
  // connect finished at once, and goes straight to success without a wait.
  if (error == platform::net::kSocketWouldBlock) {
    error = request_notifications(context, *socket, kFdConnect);
    if (error == 0) {
      WaitOutcome outcome = wait_for(context, kOpen, {kConnected});
      quit = outcome.quit && !outcome.ended_as_wanted;
      if (!outcome.ended_as_wanted) failure = {outcome.failure.error_class, outcome.failure.detail};
    } else {
      failure = {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
    }
  } else if (error != 0) {
    failure = {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
  }
  if (failure.error_class == 0) return failure;
  CI_TRACE(kOpen, "connect", kTraceNg, "error=%d detail=%d", failure.error_class, failure.detail);
  // After a quit the connection may already have been released by WM_CLOSE, so it is not touched;
  // COBCI_OPEN looks it up in the list and releases it if it is still there. Otherwise the socket
  // is closed here, leaving the connection ready for the next address.
  if (!quit) {
    platform::net::close_socket(*socket);
    connection->socket = 0;
    context->current_socket = 0;
  }
  return failure;
}

// Steps from the socket to the connected connection; class 0 when connected.
Failure connect_server(ThreadContext* context, Connection* connection, bool& quit) {
  uint32_t error = 0;
  auto port = platform::net::service_port(connection->SrvSvc, "tcp", &error);
  if (!port) {
    debug_log("COBCI_OPEN-Windows Sockets error %d: Couldn't resolve service port.\r\n", static_cast<int>(error));
    return {COBCI_CLASS_SOCKET, static_cast<int32_t>(error)};
  }
  std::vector<platform::net::StreamAddress> addresses;
  // An address in digits is not tried as a host name: when dotted_address refuses it, the open
  // fails as not defined.
  if (dotted_form(connection->host_copy)) {
    auto address = platform::net::dotted_address(connection->HstName);
    if (!address) {
      debug_log("COBCI_OPEN IP-address convert error : 環境ファイル内のホスト名に誤りがあります\r\n");
      return {COBCI_CLASS_DEFINITION, COBCI_NOT_DEFINED};
    }
    addresses.push_back(platform::net::ipv4_stream_address(*address, *port));
  } else {
    addresses = platform::net::resolve_host(connection->HstName, *port, &error);
    if (addresses.empty()) {
      debug_log("COBCI_OPEN IP-address convert error : 環境ファイル内のホスト名に誤りがあります\r\n");
      return {COBCI_CLASS_DEFINITION, COBCI_NOT_DEFINED};
    }
  }
  Failure failure{0, 0};
  // Addresses are tried in the resolver's order until one connects or a quit message ends it. With
  // three addresses and two refusals the third can still give success; when each fails, the last
  // failure is reported.
  for (const auto& address : addresses) {
    failure = connect_address(context, connection, address, quit);
    if (failure.error_class == 0 || quit) break;
  }
  if (failure.error_class == COBCI_CLASS_SOCKET) {
    debug_log("COBCI_OPEN-Windows Sockets error %d: Couldn't connect socket.\r\n", failure.detail);
  }
  return failure;
}

// Frees a connection that was never counted; the last one takes the
// thread's buffer and code type with it.
void discard_connection(ThreadContext* context, Connection* connection) {
  std::free(connection);
  // A count of 0 means this open was to be the thread's first, so the buffer was made by it; with
  // other connections open the buffer is still theirs.
  if (context->OpenCount == 0) {
    std::free(context->message_buffer);
    context->message_buffer = nullptr;
    context->code_type = kSystemCode;
    context->code_type_set = 0;
  }
}

// For failures between the allocation of the buffer and the count in COBCI_OPEN. The connection,
// which may be null, is gone afterwards; once listed it must go through release_connection
// instead, or the list would keep a dangling pointer.
int32_t fail_before_count(COBCI_RESULT* result, ThreadContext* context, Connection* connection,
                          int32_t error_class, int32_t detail) {
  discard_connection(context, connection);
  CI_TRACE(kOpen, "end", kTraceNg, "error=%d detail=%d", error_class, detail);
  return answer(result, error_class, detail);
}

}  // namespace
}  // namespace ipcclient

IPCCLIENT_API int32_t COBCI_OPEN(COBCI_RESULT* result, const char* server_name, int32_t* handle) {
  using namespace ipcclient;
  CI_STEP(kOpen, "start", kTracePassage);
  ThreadContext* context = entry_context(true);
  if (context == nullptr) return answer(result, COBCI_CLASS_MEMORY, COBCI_NO_MEMORY);
  if (server_name == nullptr) return answer(result, COBCI_CLASS_ARGUMENT, COBCI_NO_SERVER_NAME);

  COBCI_RESULT failure{0, 0};
  auto code_type = choose_code_type(failure);
  if (!code_type) return answer(result, failure.error_class, failure.detail);
  auto field = convert_name(*code_type, server_name, kServerNameBytes, failure);
  if (!field) return answer(result, failure.error_class, failure.detail);
  auto name = name_before_blank(*field);
  if (!name) {
    CI_STEP(kOpen, "IsBrankCheck", kTraceNg);
    return answer(result, COBCI_CLASS_ARGUMENT, COBCI_NO_SERVER_NAME);
  }
  // The thread's first open settles the code type; later ones leave it as it is.
  if (context->OpenCount == 0) {
    context->code_type = *code_type;
    context->code_type_set = 1;
  }
  copy_field(context->EXEname, sizeof context->EXEname, program_name_field());

  if (context->OpenCount > 0) {
    for (Connection* open = context->first; open != nullptr; open = open->next) {
      // Only this thread's list is searched, so the same server can be open in another thread.
      if (*name == open->SrvName) {
        debug_log("COBCI_OPEN:複数回openしようとしました\r\n");
        return answer(result, COBCI_CLASS_ALREADY_OPEN, COBCI_ALREADY_OPEN);
      }
    }
  } else {
    debug_log("COBCI_OPEN\r\n");
    context->message_buffer = static_cast<unsigned char*>(std::calloc(1, kMessageBufferBytes));
    if (context->message_buffer == nullptr) return answer(result, COBCI_CLASS_MEMORY, COBCI_NO_MEMORY);
  }
  // calloc leaves the socket 0 and the links null; the list code below relies on that for `next`.
  auto* connection = static_cast<Connection*>(std::calloc(1, sizeof(Connection)));
  if (connection == nullptr) return fail_before_count(result, context, nullptr, COBCI_CLASS_MEMORY, COBCI_NO_MEMORY);
  copy_field(connection->SrvName, sizeof connection->SrvName, *name);

  if (int32_t detail = read_definition(connection); detail != 0) {
    return fail_before_count(result, context, connection, COBCI_CLASS_DEFINITION, detail);
  }
  uint32_t startup = process().startup_status;
  // These two startup codes answer with COBCI_CLASS_CLIENT; another non-zero code is passed on as
  // the detail of COBCI_CLASS_SOCKET.
  if (startup == 10022 || startup == 10092) {
    return fail_before_count(result, context, connection, COBCI_CLASS_CLIENT, COBCI_SOCKETS_UNUSABLE);
  }
  if (startup != 0) return fail_before_count(result, context, connection, COBCI_CLASS_SOCKET, startup);
  if (!ensure_client_window(context)) {
    return fail_before_count(result, context, connection, COBCI_CLASS_CLIENT, COBCI_NO_WINDOW);
  }

  // From here the connection is counted and listed; a failure closes it.
  ++context->OpenCount;
  // Listed before the connect, because the window procedure looks for the socket in this list
  // while the connect is waited for.
  connection->previous = context->last;
  if (context->last != nullptr) context->last->next = connection;
  else context->first = connection;
  context->last = connection;
  bool quit = false;
  Failure connected = connect_server(context, connection, quit);
  if (connected.error_class != 0) {
    // The connection WM_CLOSE released is gone already.
    if (connection_listed(context, connection)) release_connection(context, connection);
    return answer(result, connected.error_class, connected.detail);
  }
  // Only logged: the connection works without this option, so the open still succeeds.
  if (!platform::net::set_no_delay(connection->socket)) {
    debug_log("COBCI_OPEN-Windows Sockets error %d: SetSockOpt(NODELAY) error\r\n", 0);
  }
  // No event of an idle connection is wanted, and with current_socket 0 no exchange is taken to be
  // running. The socket number is what the program gets as its handle.
  request_notifications(context, connection->socket, 0);
  context->current_socket = 0;
  *handle = connection->socket;
  CI_TRACE(kOpen, "end", kTraceOk, "socket:%d", connection->socket);
  return answer(result, 0, 0);
}
