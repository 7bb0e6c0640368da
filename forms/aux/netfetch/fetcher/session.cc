// CQWInet::Session: the URL (or the relay and the URL) split and dispatched
// by scheme, and a relay's reply header taken off.
#include <cstring>
#include <strings.h>

#include "forms/aux/netfetch/fetcher/data_area.h"
#include "forms/aux/netfetch/fetches/http_request.h"
#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/formats/relay_reply.h"
#include "forms/aux/netfetch/fetcher/trace_text.h"
#include "forms/aux/netfetch/transfer/url_split.h"
#include "forms/aux/netfetch/fetcher/wininet_errors.h"
#include "platform/os/memory/large_block.h"
#include "platform/os/errors/windows_error.h"

namespace netfetch {

namespace {

constexpr char kSessionFunction[] = "CQWInet::Session";

// The text Session parses: the relay, "&" and the URL in relay mode.
std::string session_text(const char* url, const char* cgi) {
  if (cgi == nullptr) return url == nullptr ? "" : url;
  std::string text = cgi;
  if (url != nullptr && *url != '\0') {
    text.push_back('&');
    text += url;
  }
  return text;
}

// The object behind "server:port" loses its port. Only a port right
// behind the server name is one: ":80" further on belongs to the path.
void drop_port(std::string& object, uint16_t port) {
  std::string written = ":" + std::to_string(port);
  if (object.compare(0, written.size(), written) == 0) object.erase(0, written.size());
}

}  // namespace

// A relay's reply in the data area becomes its payload.
struct RelayStrip {
  static int32_t strip(CQWInet& inet) {
    std::optional<RelayReply> reply = read_relay_reply(inet.m_pData, DataArea::length(inet));
    if (!reply) return DataArea::fail(inet, kErrorHttpInvalidServerResponse);
    if (reply->status != 0) return DataArea::fail(inet, reply->error);
    auto* payload = static_cast<unsigned char*>(platform::os::large_block_allocate(reply->length));
    if (payload == nullptr) {
      DataArea::trace(inet, 0, kSessionFunction, __LINE__,
                      trace_text("メモリ不足：%d", static_cast<int>(inet.m_dwLastError)).c_str());
      inet.InitDataArea();
      return DataArea::fail(inet, platform::os::kErrorNotEnoughMemory);
    }
    std::memcpy(payload, inet.m_pData + kRelayHeaderSize, reply->length);
    DataArea::replace(inet, payload, reply->length);
    return static_cast<int32_t>(reply->length);
  }
};

}  // namespace netfetch

using namespace netfetch;

int32_t CQWInet::Session(const char* url, const char* cgi, int32_t flags, const char* user, const char* password,
                         unsigned char** data) {
  std::string text = session_text(url, cgi);
  std::optional<UrlParts> parts = split_url(text);
  if (!parts) return -3;
  int32_t result;
  switch (parts->service) {
    case kServiceFtp:
      result = GetFTP(parts->server.c_str(), parts->object.c_str(), parts->port, flags, user, password);
      break;
    case kServiceGopher:
      result = GetGOPHER(parts->server.c_str(), parts->object.c_str(), parts->port, flags, user, password);
      break;
    case kServiceHttp:
    case kServiceHttps: {
      std::string object;
      std::string param;
      ParseObject(text.c_str(), parts->server.c_str(), object, param);
      drop_port(object, parts->port);
      flags = parts->service == kServiceHttps ? (flags | QWF_SECURE) : (flags & ~QWF_SECURE);
      result = GetHTTP(parts->server.c_str(), object.c_str(), param.c_str(), static_cast<int>(param.size()),
                       parts->port, flags, user, password);
      break;
    }
    case kServiceFile:
      result = GetFILE(parts->object.c_str(), flags);
      break;
    default:
      InitDataArea();
      result = -3;
      break;
  }
  if (cgi != nullptr && result >= 0) result = RelayStrip::strip(*this);
  if (data != nullptr) *data = m_pData;
  return result;
}

int32_t CQWInet::GetHTTP(const char* server, const char* object, const char* param, int paramLength, uint16_t port,
                         int32_t flags, const char* user, const char* password) {
  if (flags & QWF_CLASSES) return GetHTTPA(server, object, param, paramLength, port, flags, user, password);
  return GetHTTPB(server, object, param, paramLength, port, flags, user, password);
}

void CQWInet::ParseObject(const char* url, const char* server, std::string& object, std::string& param) {
  std::string text = url == nullptr ? "" : url;
  std::string name = server == nullptr ? "" : server;
  // The server is looked for behind the scheme, so that a server whose name
  // is part of "http://" is not found there.
  size_t scheme_end = text.find("://");
  size_t at = std::string::npos;
  for (size_t k = scheme_end == std::string::npos ? 0 : scheme_end + 3; !name.empty() && k + name.size() <= text.size();
       ++k) {
    if (strncasecmp(text.c_str() + k, name.c_str(), name.size()) == 0) {
      at = k;
      break;
    }
  }
  object = at == std::string::npos ? text : text.substr(at + name.size());
  size_t amp = object.find('&');
  if (amp != std::string::npos) {
    param = object.substr(amp + 1);
    object.erase(amp);
  }
}

void CQWInet::AddParam(std::string& out, const char* object, const char* param, int length) {
  out = object_with_params(object, param, length);
}

void CQWInet::ParseFtpFile(const char* path, std::string& name) {
  std::string text = path == nullptr ? "" : path;
  size_t separator = text.find_last_of("/\\");
  name = separator == std::string::npos ? text : text.substr(separator + 1);
}
