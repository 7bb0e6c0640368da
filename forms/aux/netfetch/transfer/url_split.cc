/*
 * Parses a URL with libcurl and copies its pieces into a UrlParts. A small owner class holds the
 * parser handle and turns each piece into an optional string, and the scheme then decides how
 * path, query and port are combined. Fragment and user information are not carried over.
 */
#include "forms/aux/netfetch/transfer/url_split.h"

#include <strings.h>

#include <curl/curl.h>

namespace netfetch {

namespace {

class UrlHandle {
 public:
  UrlHandle() : handle_(curl_url()) {}
  UrlHandle(const UrlHandle&) = delete;
  UrlHandle& operator=(const UrlHandle&) = delete;
  ~UrlHandle() { curl_url_cleanup(handle_); }
  CURLU* get() { return handle_; }

  // libcurl allocates the text, so it is copied and released here; a piece the URL lacks comes
  // back as nothing.
  std::optional<std::string> part(CURLUPart which, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(handle_, which, &text, flags) != CURLUE_OK) return std::nullopt;
    std::string value = text;
    curl_free(text);
    return value;
  }

 private:
  CURLU* handle_;
};

// Case does not matter. A scheme outside the table still splits and is reported as
// kServiceUnknown.
ServiceType service_of(const std::string& scheme) {
  struct Known {
    const char* scheme;
    ServiceType service;
  };
  static constexpr Known kKnown[] = {{"http", kServiceHttp},   {"https", kServiceHttps}, {"ftp", kServiceFtp},
                                     {"gopher", kServiceGopher}, {"file", kServiceFile}};
  for (const Known& known : kKnown) {
    if (strcasecmp(scheme.c_str(), known.scheme) == 0) return known.service;
  }
  return kServiceUnknown;
}

}  // namespace

std::optional<UrlParts> split_url(const std::string& text) {
  UrlHandle url;
  // c_str() would end at an embedded zero byte, and a shortened URL would be accepted.
  if (url.get() == nullptr || text.find('\0') != std::string::npos) return std::nullopt;
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) !=
      CURLUE_OK)
    return std::nullopt;
  std::optional<std::string> scheme = url.part(CURLUPART_SCHEME);
  if (!scheme) return std::nullopt;
  UrlParts parts;
  parts.service = service_of(*scheme);
  parts.server = url.part(CURLUPART_HOST).value_or("");
  if (parts.service == kServiceFile) {
    parts.object = url.part(CURLUPART_PATH, CURLU_URLDECODE).value_or("");
    return parts;
  }
  parts.object = url.part(CURLUPART_PATH).value_or("/");
  if (std::optional<std::string> query = url.part(CURLUPART_QUERY)) parts.object += "?" + *query;
  if (std::optional<std::string> port = url.part(CURLUPART_PORT, CURLU_DEFAULT_PORT)) {
    unsigned long number = std::strtoul(port->c_str(), nullptr, 10);
    parts.port = number <= 0xFFFF ? static_cast<uint16_t>(number) : 0;
  } else if (parts.service == kServiceGopher) {
    parts.port = 70;
  }
  return parts;
}

}  // namespace netfetch
