// libwebplugin.so: the program runs as an NSAPI server application
// function. The work area's server context addresses the three values the
// server passed to the function (parameter block, session, request); the
// request's values come from the server's parameter blocks, one source per
// code character, the body from the session's input buffer and then
// net_read; the client is written with net_write on the session's socket.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "outside/nsapiserver/nsapi.h"
#include "web/frame/binding.h"
#include "web/frame/binding_support.h"

namespace websub {
namespace {

// Applies to one net_read, so a body that arrives in several pieces may take longer in all.
constexpr int kReadSeconds = 60;

NSAPI_FUNCTION_VALUES* values_of(WBSUB_WORK_AREA* work) {
  return static_cast<NSAPI_FUNCTION_VALUES*>(work->WBSUB_SERVER_CONTEXT);
}

// net_write may send only part, so the loop moves on by the count it returns: 1000 bytes with 400
// sent leave 600 for the next call. Zero or a negative count ends it with false, possibly after
// some bytes have gone out.
bool write_client(WBSUB_WORK_AREA* work, const char* bytes, uint32_t length) {
  auto* values = values_of(work);
  if (values == nullptr || values->session == nullptr || __nsapi30_table.net_write == nullptr) return false;
  while (length > 0) {
    int count = __nsapi30_table.net_write(values->session->csd, bytes, static_cast<int>(length));
    if (count <= 0) return false;
    bytes += count;
    length -= static_cast<uint32_t>(count);
  }
  return true;
}

// write_client keeps no buffer of its own, so there is nothing left to send here.
bool flush_client(WBSUB_WORK_AREA*) { return true; }

// Turns the server's text into a result: null and empty both mean absent and leave *value alone.
// The text is copied, so the server's pointer is not needed afterwards.
int32_t found(const char* text, std::string* value) {
  if (text == nullptr || *text == '\0') return WBSUB_ENV_ABSENT;
  *value = text;
  return 0;
}

// Expects session and request to be set; both callers check them first. A nonzero return is a
// failure, while a header that is not there leaves text null and becomes absent.
int32_t header(NSAPI_FUNCTION_VALUES* values, const char* name, std::string* value) {
  char* text = nullptr;
  if (__nsapi30_table.request_header(name, &text, values->session, values->request) != 0) return WBSUB_ENV_FAILED;
  return found(text, value);
}

// Takes a header's real name, unlike get_variable, which takes a code of one character.
int32_t request_header(WBSUB_WORK_AREA* work, const char* name, std::string* value) {
  auto* values = values_of(work);
  if (values == nullptr || values->session == nullptr || values->request == nullptr ||
      __nsapi30_table.request_header == nullptr) {
    return WBSUB_ENV_FAILED;
  }
  return header(values, name, value);
}

// The sources by code character.
int32_t get_variable(WBSUB_WORK_AREA* work, const char* name, std::string* value) {
  auto* values = values_of(work);
  // The name must be exactly one character long; a longer or empty one is a failure, whereas an
  // unknown single character ends in the default case as absent.
  if (values == nullptr || values->session == nullptr || values->request == nullptr || name[0] == '\0' ||
      name[1] != '\0') {
    return WBSUB_ENV_FAILED;
  }
  Session* session = values->session;
  Request* request = values->request;
  auto variable = [](const char* n, pblock* block) { return __nsapi30_table.pblock_findval(n, block); };
  switch (name[0]) {
    case '1': return header(values, "accept-language", value);
    case '2': return header(values, "accept-encoding", value);
    case '3': return found(variable("ip", session->client), value);
    case '4': {
      // When the server knows no host name for the client, its IP address stands in, so this code
      // is absent only if both are.
      const char* dns = __nsapi30_table.session_dns(session);
      return found(dns ? dns : variable("ip", session->client), value);
    }
    case '5': return found("CGI/1.1", value);
    case '6': return found(variable("uri", request->reqpb), value);
    case '8': return found(__nsapi30_table.util_hostname(), value);
    // The temporary string lives until the end of the full expression, long enough for found to
    // copy it.
    case '9': return found(std::to_string(__nsapi30_table.server_port()).c_str(), value);
    case 'a': return found(variable("protocol", request->reqpb), value);
    // Gives "0" when security is off, so this code is never absent.
    case 'b': return found(__nsapi30_table.security_active() ? "1" : "0", value);
    case 'c': return header(values, "cookie", value);
    case 'd': return found(variable("auth-user", request->vars), value);
    case 'e': return found(variable("auth-password", request->vars), value);
    case 'f': return found(variable("auth-type", request->vars), value);
    // With empty prefix and suffix the call gives the server's own URL. The text is allocated for
    // the caller, so it is freed only after found has copied it.
    case 'g': {
      char* url = __nsapi30_table.http_uri2url_dynamic("", "", session, request);
      int32_t result = found(url, value);
      std::free(url);
      return result;
    }
    case 'h': return found(variable("path-info", request->vars), value);
    case 'i': return found(variable("path-translated", request->vars), value);
    case 'j': return found(variable("method", request->reqpb), value);
    case 'k': return found(variable("query", request->reqpb), value);
    case 'l': return header(values, "content-length", value);
    case 'm': return header(values, "content-type", value);
    default: return WBSUB_ENV_ABSENT;
  }
}

// Drops the result code: absent and failed both give an empty string, because get_variable sets
// the value only on success.
std::string variable_or_empty(WBSUB_WORK_AREA* work, const char* code) {
  std::string value;
  get_variable(work, code, &value);
  return value;
}

std::string request_method(WBSUB_WORK_AREA* work) { return variable_or_empty(work, "j"); }
std::string query_string(WBSUB_WORK_AREA* work) { return variable_or_empty(work, "k"); }

// The size comes as the text of the content-length header. Whether the header was found is passed
// along with it, so declared_content_size can tell a missing one from an empty text.
int32_t body_size(WBSUB_WORK_AREA* work, int64_t* size) {
  std::string text;
  return declared_content_size(get_variable(work, "l", &text) == 0, text, size);
}

// The bytes the server already buffered, then net_read within the time
// limit for each read.
bool read_body(WBSUB_WORK_AREA* work, char* buffer, int64_t size) {
  auto* values = values_of(work);
  if (values == nullptr || values->session == nullptr) return false;
  int64_t done = 0;
  // Body bytes read together with the headers wait between pos and cursize. With pos 200, cursize
  // 500 and size 1000, 300 bytes are copied and net_read is asked for the other 700.
  if (netbuf* in = values->session->inbuf; in && in->inbuf && in->cursize > in->pos) {
    int64_t held = std::min<int64_t>(in->cursize - in->pos, size);
    std::copy_n(in->inbuf + in->pos, held, buffer);
    // Marks the bytes as used; without this a later reader of the buffer would get them again.
    in->pos += static_cast<int>(held);
    done = held;
  }
  while (done < size) {
    int64_t want = size - done;
    // Each read is capped at 1 GiB so that the 64-bit remainder fits an int.
    int count = __nsapi30_table.net_read(values->session->csd, buffer + done,
                                         static_cast<int>(want > (1 << 30) ? (1 << 30) : want), kReadSeconds);
    // A timeout, an error or an early end all make the whole read fail, though the buffer may be
    // partly filled.
    if (count <= 0) return false;
    done += count;
  }
  return true;
}

// Answers by type character: some facts are put together here, the rest are translated to a
// get_variable code by the table below.
int32_t request_fact(WBSUB_WORK_AREA* work, char type, std::string* value) {
  auto* values = values_of(work);
  auto variable = [&](const char* n) { return __nsapi30_table.pblock_findval(n, values->request->vars); };
  switch (type) {
    case '\0':
    case '1': {
      std::string uri;
      // The URI is required, while path information is optional and adds nothing when absent.
      if (int32_t result = get_variable(work, "6", &uri); result != 0) return result;
      *value = uri + variable_or_empty(work, "h");
      // Code '1' puts the server's URL in front of the path that code '\0' returns alone.
      if (type == '1') *value = variable_or_empty(work, "g") + *value;
      return 0;
    }
    case '2': return WBSUB_ENV_ABSENT;
    case '3': {
      std::string uri;
      if (int32_t result = get_variable(work, "6", &uri); result != 0) return result;
      *value = before_last_slash(uri);
      return 0;
    }
    // The physical counterpart of '3', cut from the "path" entry of the request's variables
    // instead of from the URI.
    case '4': {
      const char* path = variable("path");
      if (path == nullptr || *path == '\0') return WBSUB_ENV_ABSENT;
      *value = before_last_slash(path);
      return 0;
    }
    // Read from srvhdrs, the headers of the response, not from those the client sent.
    case '8': return found(__nsapi30_table.pblock_findval("content-type", values->request->srvhdrs), value);
    default: break;
  }
  static const struct {
    char type;
    const char* code;
  } kSources[] = {{'6', "1"}, {'7', "2"}, {'A', "h"}, {'B', "i"}, {'C', "3"}, {'D', "4"},
                  {'E', "5"}, {'F', "8"}, {'G', "9"}, {'H', "a"}, {'I', "b"}};
  // For example type 'C' becomes code "3" and yields the client's IP address. A type without a row
  // is a failure rather than absent.
  for (const auto& source : kSources) {
    if (source.type == type) return get_variable(work, source.code, value);
  }
  return WBSUB_ENV_FAILED;
}

// The entries of names are get_variable codes in a fixed order: content type, cookie, user,
// password, client address, authentication type. Changing a code in get_variable means changing it
// here, in kSources and in the routines that pass it directly.
constexpr Binding kNsapi{
    .mark = WBSUB_BINDING_NSAPI,
    .tag = "COBOL NSAPI WORKAREA",
    .context_required = true,
    .has_process_block = true,
    .new_log_needs_exact_one = true,
    .severity_option = "@ZEV_SAF_SEVERITY",
    .logfile_option = "@ZEV_SAF_LOGFILE",
    .write_client = &write_client,
    .flush_client = &flush_client,
    .get_variable = &get_variable,
    .request_method = &request_method,
    .query_string = &query_string,
    .body_size = &body_size,
    .read_body = &read_body,
    .request_fact = &request_fact,
    .names = {"m", "c", "d", "e", "3", "f"},
    .request_header = &request_header,
};

}  // namespace

// Refers to a constant with static storage, so callers may hold on to the reference while the
// library is loaded.
const Binding& current_binding() { return kNsapi; }

}  // namespace websub
