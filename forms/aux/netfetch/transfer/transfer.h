// One transfer through libcurl: the request's address, proxy, credentials,
// time-outs and headers, run to the end with the reply's header lines going
// to a ReplyHeaders and its body to a BodySink. Every fetch of the library
// runs on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "forms/aux/netfetch/transfer/byte_buffer.h"
#include "forms/aux/netfetch/formats/reply_headers.h"

namespace netfetch {

// The bypass list of the object ("*localhost*,* .intra*") as libcurl's list
// of hosts and domains that go without the proxy ("localhost,.intra").
std::string curl_no_proxy(std::string_view bypass);

// "scheme://server:port" followed by the object, whose spaces, control bytes
// and bytes of 0x80 and above are written %HH.
std::string request_url(std::string_view scheme, std::string_view server, uint16_t port, std::string_view object);

class Transfer {
 public:
  Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();

  // False when libcurl could not give a handle.
  bool ready() const { return handle_ != nullptr; }
  CURL* handle() { return handle_; }

  void set_url(const std::string& url);
  // An FTP or Gopher site: the address, the proxy without a bypass list (as
  // the plain fetches take it) and the credentials.
  void open_site(std::string_view scheme, const char* server, uint16_t port, const char* object, uint32_t access,
                 const std::string& proxy, const char* user, const char* password);
  // Access 0 takes the environment's proxies, 1 none, 3 `proxy` with the
  // hosts of `bypass` going direct.
  void set_proxy(uint32_t access, const std::string& proxy, const std::string& bypass);
  // Empty or null names send no credentials.
  void set_credentials(const char* user, const char* password);
  // Connect and receive time-out in minutes; 0 leaves libcurl's defaults.
  void set_timeout(uint32_t minutes);
  // A request header line ("Name:value"); a name with nothing after the
  // colon removes a header libcurl would add.
  void add_header(const std::string& line);

  // Called when the header of the final reply is complete; false stops the
  // transfer there (run() then returns CURLE_WRITE_ERROR).
  using HeaderCheck = std::function<bool(const ReplyHeaders&)>;
  CURLcode run(ReplyHeaders& headers, const HeaderCheck& check, BodySink& body);
  // The system error behind the last failure, 0 when none.
  long os_error();

 private:
  static size_t on_header(char* data, size_t size, size_t count, void* self);
  static size_t on_body(char* data, size_t size, size_t count, void* self);

  CURL* handle_;
  curl_slist* headers_ = nullptr;
  ReplyHeaders* reply_ = nullptr;
  const HeaderCheck* check_ = nullptr;
  BodySink* body_ = nullptr;
};

}  // namespace netfetch
