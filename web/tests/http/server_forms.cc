/*
 * Turns one parsed HTTP exchange into the context an ISAPI or NSAPI program expects, runs the
 * program on the calling thread and carries its output back to the client. Each serve function
 * builds that context on its own stack with pointers into the exchange, so it is valid only while
 * the program runs. The callbacks find their request again through a pointer planted in the
 * context: ConnID for ISAPI, the session's socket for NSAPI. NSAPI also needs the process-wide
 * host table, so install_nsapi_host comes before the first request.
 */
#include "web/tests/http/server_forms.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "outside/nsapiserver/nsapi.h"
#include "platform/os/errors/system_error.h"
#include "web/isapi/extension_control_block.h"

namespace web_testing {
namespace {

// The CGI name of a request header: "HTTP_" and the name in capitals with
// "_" for "-".
std::string variable_name(const std::string& header) {
  std::string name = "HTTP_";
  // std::toupper takes an unsigned char value; a negative char from a byte above 127 would be
  // undefined behaviour.
  for (char c : header) name += c == '-' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

struct IsapiConnection {
  HttpExchange* exchange;
  std::map<std::string, std::string> variables;
};

// `size` is the buffer's capacity on entry and the value's length with its zero byte on return.
// "GET" in a 3-byte buffer fails with the size set to 4, so the caller can try again; an unknown
// name leaves the size alone.
int32_t get_server_variable(void* connection, char* name, void* buffer, uint32_t* size) {
  const auto& variables = static_cast<IsapiConnection*>(connection)->variables;
  auto found = variables.find(name);
  if (found == variables.end()) {
    platform::os::set_last_error(kErrorInvalidIndex);
    return 0;
  }
  if (found->second.size() + 1 > *size) {
    *size = uint32_t(found->second.size() + 1);
    platform::os::set_last_error(kErrorInsufficientBuffer);
    return 0;
  }
  std::memcpy(buffer, found->second.c_str(), found->second.size() + 1);
  *size = uint32_t(found->second.size() + 1);
  return 1;
}

// send writes the whole block or fails, so `bytes` needs no correction for a partial write.
int32_t write_client(void* connection, void* buffer, uint32_t* bytes, uint32_t) {
  return static_cast<IsapiConnection*>(connection)->exchange->send(static_cast<const char*>(buffer), *bytes) ? 1 : 0;
}

// The whole body is in lpbData: nothing is left to read.
int32_t read_client(void*, void*, uint32_t* size) {
  *size = 0;
  return 1;
}

// Answers the full size or -1, never a count in between.
int net_write(void* socket, const char* buffer, int size) {
  return static_cast<HttpExchange*>(socket)->send(buffer, size_t(size)) ? size : -1;
}
int net_read(void*, char*, int, int) { return 0; }

// Parameter blocks freed with the request.
struct Blocks {
  std::vector<pblock*> all;
  // The block is recorded as it is made, so the destructor frees it however the request ends.
  pblock* make() { return all.emplace_back(pblock_create(8)); }
  ~Blocks() {
    for (pblock* block : all) pblock_free(block);
  }
};

}  // namespace

void serve_isapi(HttpExchange& exchange, const ServerProgram& program) {
  IsapiConnection connection{&exchange, {}};
  auto& v = connection.variables;
  // emplace keeps the first of two headers that give the same name: "X-A: 1" followed by "x_a: 2"
  // leaves HTTP_X_A as "1". The prefix keeps client headers apart from the server's own variables
  // below.
  for (const auto& [name, value] : exchange.headers) v.emplace(variable_name(name), value);
  v["REQUEST_METHOD"] = exchange.method;
  v["QUERY_STRING"] = exchange.query;
  v["SCRIPT_NAME"] = exchange.path;
  v["SERVER_PROTOCOL"] = exchange.protocol;
  v["SERVER_NAME"] = "127.0.0.1";
  v["SERVER_PORT"] = std::to_string(exchange.server_port);
  v["SERVER_PORT_SECURE"] = "0";
  v["REMOTE_ADDR"] = exchange.peer_address;
  // Without the header the variable does not exist, and asking for it gives kErrorInvalidIndex,
  // not an empty string.
  if (const std::string* type = exchange.header("Content-Type")) v["CONTENT_TYPE"] = *type;
  v["CONTENT_LENGTH"] = std::to_string(exchange.body.size());
  // Copies, because the block takes pointers to writable characters; path_info stays empty but
  // still gives a valid pointer.
  std::string method = exchange.method, query = exchange.query, path_info;
  EXTENSION_CONTROL_BLOCK block{};
  block.cbSize = sizeof block;
  block.ConnID = &connection;
  block.lpszMethod = method.data();
  block.lpszQueryString = query.data();
  block.lpszPathInfo = path_info.data();
  block.cbTotalBytes = uint32_t(exchange.body.size());
  // Available equals total, which tells the program that it has the whole body and need not call
  // ReadClient.
  block.cbAvailable = block.cbTotalBytes;
  block.lpbData = reinterpret_cast<uint8_t*>(exchange.body.data());
  block.GetServerVariable = &get_server_variable;
  block.WriteClient = &write_client;
  block.ReadClient = &read_client;
  program(&block);
}

void serve_nsapi(HttpExchange& exchange, const ServerProgram& program, const SafParameters& parameters) {
  // Declared first and so destroyed last, after the session, request and values that point to its
  // blocks.
  Blocks blocks;
  // The buffer is the exchange's own body, already filled, not a copy.
  netbuf held{exchange.body.data(), 0, int(exchange.body.size())};
  Session session{blocks.make(), &exchange, &held};
  Request request{blocks.make(), blocks.make(), blocks.make(), blocks.make()};
  pblock_nvinsert("ip", exchange.peer_address.c_str(), session.client);
  pblock_nvinsert("method", exchange.method.c_str(), request.reqpb);
  pblock_nvinsert("uri", exchange.path.c_str(), request.reqpb);
  pblock_nvinsert("protocol", exchange.protocol.c_str(), request.reqpb);
  // An empty query is left out, so the program finds no "query" entry at all.
  if (!exchange.query.empty()) pblock_nvinsert("query", exchange.query.c_str(), request.reqpb);
  // Names go in lower case, "User-Agent" as "user-agent", so a lookup does not depend on the
  // client's spelling.
  for (const auto& [name, value] : exchange.headers) {
    std::string lower;
    for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    pblock_nvinsert(lower.c_str(), value.c_str(), request.headers);
  }
  NSAPI_FUNCTION_VALUES values{blocks.make(), &session, &request};
  for (const auto& [name, value] : parameters) pblock_nvinsert(name.c_str(), value.c_str(), values.parameters);
  program(&values);
}

void install_nsapi_host(int port) {
  // The host table keeps a pointer to this string's characters, so both are static. A second call
  // overwrites them without a lock and must not run beside requests.
  static std::string url;
  url = "http://127.0.0.1:" + std::to_string(port);
  static NSAPI_HOST host{};
  host = NSAPI_HOST{&net_write, &net_read, "127.0.0.1", nullptr, url.c_str(), port, 0, 0};
  nsapiserver_install_host(&host);
}

}  // namespace web_testing
