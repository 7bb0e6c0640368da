/*
 * Drives libcurl's easy interface for one request at a time. The constructor fixes the options
 * that hold for the handle's whole life and registers two static callbacks with the object's own
 * address. The setters then add URL, proxy, credentials, time-outs and header lines. run() lends
 * the caller's reply, check and sink to the callbacks while libcurl performs the request, then
 * takes them back. The two free functions turn a bypass list and the pieces of an address into the
 * text libcurl expects.
 */
#include "forms/aux/netfetch/transfer/transfer.h"

#include <cstdio>

#include "platform/os/settings/settings.h"

namespace netfetch {

namespace {

// libcurl's global set-up, done once before the first handle.
bool curl_ready() {
  // The static makes the set-up run once even when several threads construct their first transfer
  // together; a failed set-up is remembered too and leaves later objects without a handle.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// Bytes read from the connection at a time: on a fast connection a read
// takes what the socket holds, and a megabyte needs a quarter of the calls
// of 128 KB for a large body (half the time on the loopback interface).
constexpr long kReadSize = 1024 * 1024;

}  // namespace

std::string curl_no_proxy(std::string_view bypass) {
  std::string list;
  size_t start = 0;
  // The comparison is <= so that the piece after the last comma is handled: there comma becomes
  // size(), start becomes size() + 1, and the loop ends.
  while (start <= bypass.size()) {
    size_t comma = bypass.find(',', start);
    if (comma == std::string_view::npos) comma = bypass.size();
    std::string host;
    for (char c : bypass.substr(start, comma - start)) {
      if (c != '*' && c != ' ' && c != '\t') host.push_back(c);
    }
    // Pieces that are empty after stripping and "<local>" are dropped, so "<local>, 10.*" becomes
    // "10.".
    if (!host.empty() && host != "<local>") {
      if (!list.empty()) list.push_back(',');
      list += host;
    }
    start = comma + 1;
  }
  return list;
}

std::string request_url(std::string_view scheme, std::string_view server, uint16_t port, std::string_view object) {
  std::string url(scheme);
  url += "://";
  url += server;
  url += ':';
  url += std::to_string(port);
  if (object.empty() || object.front() != '/') url.push_back('/');
  for (char c : object) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      // Three characters and the terminator, as in "%20" for a space. A '%' in the object passes
      // through unchanged, so existing escapes are not escaped twice.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      url += escaped;
    } else {
      url.push_back(c);
    }
  }
  return url;
}

Transfer::Transfer() : handle_(curl_ready() ? curl_easy_init() : nullptr) {
  if (handle_ == nullptr) return;
  curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle_, CURLOPT_BUFFERSIZE, kReadSize);
  // Keeps a proxy's reply to CONNECT out of on_header, so ReplyHeaders sees just the lines that
  // follow the tunnel.
  curl_easy_setopt(handle_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
  // Certificates are always verified. The trusted authorities are the
  // system's, or those of the files the usual OpenSSL variables name.
  if (auto file = platform::os::environment_value("SSL_CERT_FILE"); file && !file->empty())
    curl_easy_setopt(handle_, CURLOPT_CAINFO, file->c_str());
  if (auto folder = platform::os::environment_value("SSL_CERT_DIR"); folder && !folder->empty())
    curl_easy_setopt(handle_, CURLOPT_CAPATH, folder->c_str());
}

Transfer::~Transfer() {
  if (handle_ != nullptr) curl_easy_cleanup(handle_);
  // The handle refers to this list without copying it, so the list is freed after the handle.
  curl_slist_free_all(headers_);
}

void Transfer::set_url(const std::string& url) { curl_easy_setopt(handle_, CURLOPT_URL, url.c_str()); }

void Transfer::open_site(std::string_view scheme, const char* server, uint16_t port, const char* object,
                         uint32_t access, const std::string& proxy, const char* user, const char* password) {
  set_url(request_url(scheme, server == nullptr ? "" : server, port, object == nullptr ? "" : object));
  set_proxy(access, proxy, "");
  set_credentials(user, password);
}

void Transfer::set_proxy(uint32_t access, const std::string& proxy, const std::string& bypass) {
  if (access == 1) {
    // An empty proxy string turns proxies off even when the environment names one; leaving the
    // option unset lets libcurl read the environment.
    curl_easy_setopt(handle_, CURLOPT_PROXY, "");
  } else if (access == 3) {
    curl_easy_setopt(handle_, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(handle_, CURLOPT_NOPROXY, curl_no_proxy(bypass).c_str());
  }
}

void Transfer::set_credentials(const char* user, const char* password) {
  if (user == nullptr || *user == '\0') return;
  curl_easy_setopt(handle_, CURLOPT_USERNAME, user);
  curl_easy_setopt(handle_, CURLOPT_PASSWORD, password == nullptr ? "" : password);
}

void Transfer::set_timeout(uint32_t minutes) {
  if (minutes == 0) return;
  long seconds = static_cast<long>(minutes) * 60;
  curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, seconds);
  // Fewer than 1 byte per second over the whole period ends the transfer. With 5 minutes, a stall
  // of 300 seconds fails, while a slow but moving download may take longer.
  curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, seconds);
}

void Transfer::add_header(const std::string& line) {
  headers_ = curl_slist_append(headers_, line.c_str());
  curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_);
}

CURLcode Transfer::run(ReplyHeaders& headers, const HeaderCheck& check, BodySink& body) {
  // The callbacks use these pointers without a null test, so the handle has to be performed
  // through run().
  reply_ = &headers;
  check_ = &check;
  body_ = &body;
  CURLcode code = curl_easy_perform(handle_);
  reply_ = nullptr;
  check_ = nullptr;
  body_ = nullptr;
  return code;
}

long Transfer::os_error() {
  long error = 0;
  curl_easy_getinfo(handle_, CURLINFO_OS_ERRNO, &error);
  return error;
}

size_t Transfer::on_header(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  size_t bytes = size * count;
  // feed() comes first because each line must reach the reply; an empty check lets the transfer go
  // on.
  if (transfer->reply_->feed(std::string_view(data, bytes)) && *transfer->check_ &&
      !(*transfer->check_)(*transfer->reply_))
    return 0;
  return bytes;
}

size_t Transfer::on_body(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  size_t bytes = size * count;
  // A count other than the one delivered makes libcurl stop with CURLE_WRITE_ERROR, which is how a
  // refusing sink ends the transfer.
  return transfer->body_->take(data, bytes) ? bytes : 0;
}

}  // namespace netfetch
