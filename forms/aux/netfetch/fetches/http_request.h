// The request both HTTP paths send: the verb, the object name with the
// parameter string appended ("&" rule) or the parameter string as the body.
#pragma once

#include <cstdint>
#include <string>

namespace netfetch {

struct HttpRequest {
  const char* verb;
  std::string object;
  std::string body;
};

// The object, then "&" and the first `length` bytes of param when param is
// given and not empty. The object brings its own question mark.
std::string object_with_params(const char* object, const char* param, int length);

// With QWF_POST the body is the parameter string, else it is appended to
// the object name; with QWF_ENCODE the parameter string is encoded first.
HttpRequest http_request(const char* object, const char* param, int paramLength, int32_t flags);

}  // namespace netfetch

namespace netfetch {

class Transfer;

// What both HTTP paths set on a transfer: the address (HTTPS with
// QWF_SECURE), the verb and body, the credentials (sent with the first
// request), and, when the resource must come from the server, the headers
// that keep caches between from answering.
void prepare_http_transfer(Transfer& transfer, const HttpRequest& request, const char* server, uint16_t port,
                           int32_t flags, const char* user, const char* password, bool reload);

}  // namespace netfetch
