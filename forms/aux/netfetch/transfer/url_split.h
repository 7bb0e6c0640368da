// Splitting a URL into the service, server, object and port that the fetch
// members take, with libcurl's URL parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace netfetch {

enum ServiceType : uint32_t {
  kServiceUnknown = 0,  // a scheme the library does not fetch
  kServiceFtp = 1,
  kServiceGopher = 2,
  kServiceHttp = 3,
  kServiceFile = 0x1001,
  kServiceHttps = 0x100B,
};

struct UrlParts {
  ServiceType service = kServiceUnknown;
  std::string server;
  std::string object;  // path and query as written; for file URLs the decoded path
  uint16_t port = 0;   // the scheme's default when the URL names none
};

// Nothing when the text is not a URL.
std::optional<UrlParts> split_url(const std::string& text);

}  // namespace netfetch
