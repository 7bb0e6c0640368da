// libwebserverext.so: the program runs as an ISAPI extension. The work
// area's server context is the request's extension control block; the
// request comes through its fields and callbacks, the client is written
// through its WriteClient callback.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/errors/system_error.h"
#include "web/frame/binding.h"
#include "web/frame/binding_support.h"
#include "web/isapi/extension_control_block.h"

namespace websub {
namespace {

// The context is stored untyped in the work area, and a null one stays null through the cast, so
// testing for it is left to the callers.
EXTENSION_CONTROL_BLOCK* block_of(WBSUB_WORK_AREA* work) {
  return static_cast<EXTENSION_CONTROL_BLOCK*>(work->WBSUB_SERVER_CONTEXT);
}

// WriteClient may take fewer bytes than offered, so the loop goes on from the first byte not yet
// written: of 1000 bytes with 600 taken by the first call, the second offers 400. A length of zero
// succeeds without a call, and false can come after part of the bytes has gone out.
bool write_client(WBSUB_WORK_AREA* work, const char* bytes, uint32_t length) {
  auto* block = block_of(work);
  if (block == nullptr || block->WriteClient == nullptr) return false;
  while (length > 0) {
    uint32_t count = length;
    if (!block->WriteClient(block->ConnID, const_cast<char*>(bytes), &count, kWriteSynchronous) || count == 0) {
      return false;
    }
    // A count above the bytes offered would make the unsigned length wrap round and send the loop
    // past the end.
    if (count > length) count = length;
    bytes += count;
    length -= count;
  }
  return true;
}

// Nothing is held back here: write_client has handed its bytes to WriteClient by the time it
// returns true.
bool flush_client(WBSUB_WORK_AREA*) { return true; }

// Has to run before another call changes the thread's last error. Only these two errors mean that
// the variable does not exist; the rest, 0 included, count as a failed query.
int32_t mapped_error() {
  switch (platform::os::last_error()) {
    case kErrorNoData:
    case kErrorInvalidIndex: return WBSUB_ENV_ABSENT;
    default: return WBSUB_ENV_FAILED;
  }
}

// Asks with a buffer of 256 bytes, then again with the size the server
// says it needs.
int32_t get_variable(WBSUB_WORK_AREA* work, const char* name, std::string* value) {
  auto* block = block_of(work);
  if (block == nullptr || block->GetServerVariable == nullptr) return WBSUB_ENV_FAILED;
  std::vector<char> buffer(256);
  for (int attempt = 0; attempt < 2; ++attempt) {
    uint32_t size = static_cast<uint32_t>(buffer.size());
    // Clears what an earlier call left, so a callback that fails without setting an error is not
    // taken for a missing variable or a short buffer.
    platform::os::set_last_error(0);
    if (block->GetServerVariable(block->ConnID, const_cast<char*>(name), buffer.data(), &size)) {
      // The reported size includes the terminating zero, so the text is cut at its first zero
      // afterwards. Limiting the size to the buffer keeps the copy inside it whatever number comes
      // back.
      std::string text(buffer.data(), size <= buffer.size() ? size : buffer.size());
      if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
      if (text.empty()) return WBSUB_ENV_ABSENT;
      *value = std::move(text);
      return 0;
    }
    uint32_t error = platform::os::last_error();
    // Another try makes sense only when the server asks for more than it was given. For a value of
    // 600 bytes the first call fails with 256, the buffer grows to 600 and the second call fills
    // it. If that is too small as well, the loop ends with WBSUB_ENV_FAILED.
    if ((error != kErrorInsufficientBuffer && error != kErrorMoreData) || size <= buffer.size()) {
      return mapped_error();
    }
    buffer.resize(size);
  }
  return WBSUB_ENV_FAILED;
}

std::string text_or_empty(const char* text) { return text ? text : ""; }

// Keeps at most 12 characters of the method; a missing block or a null method gives an empty
// string.
std::string request_method(WBSUB_WORK_AREA* work) {
  auto* block = block_of(work);
  return block ? text_or_empty(block->lpszMethod).substr(0, 12) : "";
}

std::string query_string(WBSUB_WORK_AREA* work) {
  auto* block = block_of(work);
  return block ? text_or_empty(block->lpszQueryString) : "";
}

int32_t body_size(WBSUB_WORK_AREA* work, int64_t* size) {
  auto* block = block_of(work);
  *size = block ? block->cbTotalBytes : 0;
  // The size is stored even when it is refused. 2147483647 itself is already too large, and so is
  // the 0xFFFFFFFF that stands for 4 GiB or more.
  return *size >= 2147483647 ? WBSUB_CONTENT_TOO_LARGE : 0;
}

// The bytes the server already holds, then ReadClient until the size is
// reached; a failed read or an end before it fails.
bool read_body(WBSUB_WORK_AREA* work, char* buffer, int64_t size) {
  auto* block = block_of(work);
  if (block == nullptr) return false;
  // Held bytes beyond the wanted size are left out. With size 1000 and cbAvailable 300, 300 bytes
  // are copied here and ReadClient is then asked for 700.
  int64_t done = block->lpbData ? std::min<int64_t>(block->cbAvailable, size) : 0;
  if (done > 0) std::copy_n(block->lpbData, done, buffer);
  while (done < size) {
    if (block->ReadClient == nullptr) return false;
    int64_t want = size - done;
    // One read asks for at most 1 GiB, so the 64-bit remainder fits the callback's 32-bit count.
    uint32_t count = static_cast<uint32_t>(want > (1 << 30) ? (1 << 30) : want);
    if (!block->ReadClient(block->ConnID, buffer + done, &count) || count == 0) return false;
    done += std::min<int64_t>(count, want);
  }
  return true;
}

// The virtual directory: SCRIPT_NAME before the last "/" that precedes its
// first ".dll" (letters in any case). Without ".dll" there is none.
int32_t virtual_path(WBSUB_WORK_AREA* work, std::string* value) {
  std::string script;
  if (int32_t result = get_variable(work, "SCRIPT_NAME", &script); result != 0) return result;
  // Folding changes one byte for one byte, so a position found in the folded copy also holds in
  // script, whose own letters are returned. For "/scripts/App.DLL/x" before_last_slash receives
  // "/scripts/App".
  std::string folded = script;
  for (char& c : folded) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  size_t dll = folded.find(".dll");
  if (dll == std::string::npos) return WBSUB_ENV_ABSENT;
  *value = before_last_slash(script.substr(0, dll));
  return 0;
}

int32_t physical_path(WBSUB_WORK_AREA* work, std::string* value) {
  auto* block = block_of(work);
  std::string virtual_directory;
  // virtual_path succeeds only when get_variable found a block, so testing it first keeps a null
  // block from being read.
  if (virtual_path(work, &virtual_directory) != 0 || block->ServerSupportFunction == nullptr) {
    return WBSUB_ENV_ABSENT;
  }
  // The server maps in place: the virtual path goes in and the physical path comes back in the
  // same bytes. The zero fill ends the copied path.
  std::vector<char> buffer(1024, '\0');
  virtual_directory.copy(buffer.data(), buffer.size() - 1);
  uint32_t size = static_cast<uint32_t>(buffer.size() - virtual_directory.size());
  if (!block->ServerSupportFunction(block->ConnID, kMapUrlToPath, buffer.data(), &size, nullptr)) {
    return WBSUB_ENV_ABSENT;
  }
  buffer.back() = '\0';
  *value = buffer.data();
  return 0;
}

// Null and empty text both count as absent, and *value is then left as it was.
int32_t field(const char* text, std::string* value) {
  if (text == nullptr || *text == '\0') return WBSUB_ENV_ABSENT;
  *value = text;
  return 0;
}

int32_t request_fact(WBSUB_WORK_AREA* work, char type, std::string* value) {
  auto* block = block_of(work);
  switch (type) {
    case '\0':
    case '1': {
      std::string script;
      if (int32_t result = get_variable(work, "SCRIPT_NAME", &script); result != 0) return result;
      *value = script + text_or_empty(block->lpszPathInfo);
      // Code '\0' gives the path alone, code '1' the same path with scheme and host in front.
      if (type == '1') {
        std::string host;
        get_variable(work, "HTTP_HOST", &host);
        *value = "http://" + host + *value;
      }
      return 0;
    }
    case '3': return virtual_path(work, value);
    case '4': return physical_path(work, value);
    case '8': return WBSUB_ENV_ABSENT;
    case 'A': return field(block->lpszPathInfo, value);
    case 'B': return field(block->lpszPathTranslated, value);
    default: break;
  }
  static const struct {
    char type;
    const char* name;
  } kVariables[] = {{'2', "SERVER_SOFTWARE"},  {'6', "HTTP_ACCEPT_LANGUAGE"}, {'7', "HTTP_ACCEPT_ENCODING"},
                    {'C', "REMOTE_ADDR"},      {'D', "REMOTE_HOST"},          {'E', "GATEWAY_INTERFACE"},
                    {'F', "SERVER_NAME"},      {'G', "SERVER_PORT"},          {'H', "SERVER_PROTOCOL"},
                    {'I', "SERVER_PORT_SECURE"}};
  // A code found neither in the switch nor in this table is a failure, while a known fact without
  // a value is reported as absent.
  for (const auto& variable : kVariables) {
    if (variable.type == type) return get_variable(work, variable.name, value);
  }
  return WBSUB_ENV_FAILED;
}

// The entries of names are told apart by position: content type, cookie, user, password, client
// address, authentication type. They are server variable names that get_variable can pass on as
// they are.
constexpr Binding kIsapi{
    .mark = WBSUB_BINDING_ISAPI,
    .tag = "COBOL ISAPI WORKAREA",
    .context_required = true,
    .has_process_block = true,
    .new_log_needs_exact_one = false,
    .severity_option = "@ZEV_ISAPI_SEVERITY",
    .logfile_option = "@ZEV_ISAPI_LOGFILE",
    .write_client = &write_client,
    .flush_client = &flush_client,
    .get_variable = &get_variable,
    .request_method = &request_method,
    .query_string = &query_string,
    .body_size = &body_size,
    .read_body = &read_body,
    .request_fact = &request_fact,
    .names = {"CONTENT_TYPE", "HTTP_COOKIE", "AUTH_USER", "AUTH_PASSWORD", "REMOTE_ADDR", "AUTH_TYPE"},
};

}  // namespace

// The binding is a constant with static storage, so the reference stays valid for as long as the
// library is loaded.
const Binding& current_binding() { return kIsapi; }

}  // namespace websub
