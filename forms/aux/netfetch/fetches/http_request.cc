/*
 * Builds the verb, object and body from the caller's parameters, then sets them on a transfer. A
 * GET carries the parameters in its object and leaves the body empty; a POST keeps the two apart.
 */
#include "forms/aux/netfetch/fetches/http_request.h"

#include <string_view>

#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/formats/param_encoding.h"
#include "forms/aux/netfetch/transfer/transfer.h"

namespace netfetch {

std::string object_with_params(const char* object, const char* param, int length) {
  std::string out = object == nullptr ? "" : object;
  // A parameter string that starts with a NUL byte adds nothing, not even the "&", whatever its
  // length.
  if (param != nullptr && *param != '\0' && length > 0) {
    out.push_back('&');
    out.append(param, static_cast<size_t>(length));
  }
  return out;
}

HttpRequest http_request(const char* object, const char* param, int paramLength, int32_t flags) {
  std::string parameters;
  // The length decides, not a terminator, so NUL bytes inside the parameters survive; zero or a
  // negative length gives none.
  if (param != nullptr && paramLength > 0) {
    std::string_view given(param, static_cast<size_t>(paramLength));
    parameters = (flags & QWF_ENCODE) ? encode_parameters(given) : std::string(given);
  }
  if (flags & QWF_POST) return {"POST", object == nullptr ? "" : object, parameters};
  return {"GET", object_with_params(object, parameters.c_str(), static_cast<int>(parameters.size())), {}};
}

}  // namespace netfetch

namespace netfetch {

void prepare_http_transfer(Transfer& transfer, const HttpRequest& request, const char* server, uint16_t port,
                           int32_t flags, const char* user, const char* password, bool reload) {
  transfer.set_url(request_url((flags & QWF_SECURE) ? "https" : "http", server == nullptr ? "" : server, port,
                               request.object));
  CURL* handle = transfer.handle();
  if (std::string_view(request.verb) == "POST") {
    // The size must be set before COPYPOSTFIELDS, which otherwise measures the body with strlen
    // and cuts it at the first NUL.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    // An empty Expect header stops libcurl from asking for a 100-continue reply before it sends a
    // larger body.
    transfer.add_header("Expect:");
  } else {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }
  transfer.set_credentials(user, password);
  curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
  if (reload) {
    transfer.add_header("Pragma:no-cache");
    transfer.add_header("Cache-Control:no-cache");
  }
}

}  // namespace netfetch
