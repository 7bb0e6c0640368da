// CQWInet::GetHTTPB: the default HTTP path, with a time-out, retries after a
// reset connection, a trace of every step, the proxy of a web browser in
// plug-in mode and a disabled owner window while the transfer runs.
//
// No dialogs are shown: a certificate the system does not trust ends the
// fetch with -1 as a declined certificate dialog would (verification stays
// on), and an authentication request after the given user and password
// were sent ends it with -1 and the status.
#include "forms/aux/netfetch/fetches/browser_proxy.h"
#include "forms/aux/netfetch/fetcher/data_area.h"
#include "forms/aux/netfetch/fetches/http_request.h"
#include "forms/aux/netfetch/fetcher/module_switches.h"
#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/fetches/owner_window.h"
#include "forms/aux/netfetch/fetcher/trace_text.h"
#include "forms/aux/netfetch/transfer/transfer.h"
#include "forms/aux/netfetch/fetcher/wininet_errors.h"
#include "platform/os/processes/process.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace netfetch {

namespace {

constexpr char kRawFunction[] = "CQWInet::GetHTTPB";
constexpr int16_t kTraceInformation = 0;
constexpr int16_t kTraceError = 1;
constexpr int16_t kTraceProgress = 3;
// Sends after a reset connection, and reads after one, at most.
constexpr int kMostRetries = 5;
// Headers and a redirection's Location are read into a buffer of this size.
constexpr size_t kHeaderBuffer = 1024;
// The time-out in minutes when the object names none.
constexpr uint32_t kDefaultTimeout = 32000;

class RawTrace {
 public:
  explicit RawTrace(CQWInet& inet) : inet_(inet) {}
  void operator()(int16_t level, int32_t line, const std::string& text) {
    DataArea::trace(inet_, level, kRawFunction, line, text.c_str());
  }

 private:
  CQWInet& inet_;
};

int pid() { return static_cast<int>(platform::os::process_id()); }

// Step 4: the window whose top-level ancestor is disabled, and in plug-in
// mode the browser's proxy applied to the object.
platform::ui::WindowHandle transfer_window(CQWInet& inet, RawTrace& trace) {
  if (ctrl_mode == 1) {
    if (std::optional<BrowserProxy> browser = browser_proxy()) {
      std::string proxy = !inet.m_strProxyName.empty() ? inet.m_strProxyName : browser->host + ":" + browser->port;
      std::string bypass = !inet.m_strProxyBypass.empty() ? inet.m_strProxyBypass : browser->bypass;
      inet.SetProxyname(browser->type == 1 ? 2 : 1, proxy.c_str(), bypass.c_str());
      trace(kTraceInformation, __LINE__,
            trace_text("プラグインからの呼び出し\ntype=%d, proxy:%s, proxybypass=%s",
                       static_cast<int>(inet.m_dwAccessType), inet.m_strProxyName.c_str(),
                       inet.m_strProxyBypass.c_str()));
    }
    return inet.m_hParent;
  }
  if (browser_program(platform::os::executable_path())) {
    trace(kTraceInformation, __LINE__,
          trace_text("V5.0L10用のプラグインからの呼び出し\ntype=%d, proxy:%s, proxybypass=%s",
                     static_cast<int>(inet.m_dwAccessType), inet.m_strProxyName.c_str(),
                     inet.m_strProxyBypass.c_str()));
    return inet.m_hParent;
  }
  return nullptr;
}

struct Exchange {
  CQWInet& inet;
  RawTrace& trace;
  const HttpRequest& request;
  int32_t flags;

  int32_t error_end(uint32_t error) {
    inet.m_dwLastError = error;
    trace(kTraceError, __LINE__, "");
    return -2;
  }

  void failure_line(int32_t line, const char* call, Transfer& transfer) {
    trace(kTraceError, line,
          trace_text("NG:ProcessId:%x,%s,error-code:%d,sockerror-code:%d,senddatasize=%d", pid(), call,
                     static_cast<int>(inet.m_dwLastError), static_cast<int>(transfer.os_error()),
                     static_cast<int>(request.body.size())));
  }

  // Steps 6 to 18: the transfer, sent again after resets; the result.
  int32_t run(const char* server, uint16_t port, const char* user, const char* password, bool reload) {
    Transfer transfer;
    if (!transfer.ready()) return error_end(platform::os::kErrorNotEnoughMemory);
    prepare_http_transfer(transfer, request, server, port, flags, user, password, reload);
    transfer.set_proxy(inet.m_dwAccessType, inet.m_strProxyName, inet.m_strProxyBypass);
    if (inet.m_dwTimeout == 0) inet.m_dwTimeout = kDefaultTimeout;
    transfer.set_timeout(inet.m_dwTimeout);
    curl_easy_setopt(transfer.handle(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    // The body is read to the end of the connection and measured against
    // its announced length here, so that a longer body is seen.
    curl_easy_setopt(transfer.handle(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    transfer.add_header("Accept:*/*");
    transfer.add_header("content-type:application/octet-stream");
    if (!request.body.empty()) transfer.add_header("content-length:" + std::to_string(request.body.size()));

    bool size_only = (flags & QWF_SIZEONLY) != 0;
    BodySink body(size_only);
    ReplyHeaders headers;
    auto wanted = [&](const ReplyHeaders& reply) {
      uint32_t status = reply.status();
      if (status >= 400 || (status >= 300 && !location_fits(reply))) return false;
      uint32_t length = reply.content_length().value_or(0);
      return length == 0 || (!size_only && body.expect(length));
    };
    int send_retries = 0;
    int read_retries = 0;
    uint32_t last_status = 0;
    for (;;) {
      headers.restart();
      body.restart();
      CURLcode code = transfer.run(headers, wanted, body);
      if (!headers.complete()) {
        inet.m_dwLastError = wininet_error(code);
        failure_line(__LINE__, "HttpSendRequest", transfer);
        if (retried_on_send(inet.m_dwLastError) && send_retries < kMostRetries) {
          ++send_retries;
          continue;
        }
        if (certificate_error(inet.m_dwLastError)) {
          inet.m_dwStatusCode = last_status;
          return -1;
        }
        return error_end(inet.m_dwLastError);
      }
      send_retries = 0;
      uint32_t status = last_status = headers.status();
      if (headers.raw().size() < kHeaderBuffer) trace(kTraceProgress, __LINE__, headers.raw());
      if (status >= 300 && status <= 399 && !location_fits(headers)) {
        return error_end(headers.location() ? platform::os::kErrorInsufficientBuffer : kErrorHttpHeaderNotFound);
      }
      if (status >= 400) {
        inet.m_dwStatusCode = status;
        return -1;
      }
      uint32_t length = headers.content_length().value_or(0);
      if (length != 0 && size_only) {
        return length > INT32_MAX ? DataArea::fail(inet, platform::os::kErrorNotEnoughMemory)
                                  : static_cast<int32_t>(length);
      }
      if (body.exceeded()) {
        trace(kTraceError, __LINE__,
              trace_text("NG:ProcessId:%x,Content-Length(%d)より読み取りサイズが大きいです。", pid(),
                         static_cast<int>(length)));
        body.restart();
        return DataArea::fail(inet, kErrorHttpInvalidServerResponse);
      }
      if (body.out_of_memory()) {
        trace(kTraceError, __LINE__,
              trace_text("メモリ不足エラー、領域獲得サイズ：%d", static_cast<int>(body.asked())));
        body.restart();
        return DataArea::fail(inet, platform::os::kErrorNotEnoughMemory);
      }
      if (code == CURLE_OK && body.total() >= length) return DataArea::finish(inet, body);
      // The connection failed while the body was read, or ended before
      // the announced length.
      inet.m_dwLastError = code == CURLE_OK ? kErrorHttpInvalidServerResponse : wininet_error(code);
      failure_line(__LINE__, "InternetReadFile", transfer);
      body.restart();
      if (inet.m_dwLastError == kErrorInternetConnectionReset && read_retries < kMostRetries) {
        ++read_retries;
        continue;
      }
      return -2;
    }
  }

  static bool location_fits(const ReplyHeaders& reply) {
    return reply.location() && reply.location()->size() < kHeaderBuffer;
  }
};

}  // namespace

}  // namespace netfetch

using namespace netfetch;

int32_t CQWInet::GetHTTPB(const char* server, const char* object, const char* param, int paramLength, uint16_t port,
                          int32_t flags, const char* user, const char* password) {
  bool reload = cache_switch == 0 || (flags & QWF_RELOAD) != 0;
  HttpRequest request = http_request(object, param, paramLength, flags);
  CVuxSendStatus notifier = DataArea::begin(*this);
  RawTrace trace(*this);
  OwnerDisabled disabled(transfer_window(*this, trace));
  const char* host = server == nullptr ? "" : server;
  trace(kTraceProgress, __LINE__,
        trace_text("通信開始:ProcessId:%x:\"%s\":%d:%s", pid(), host, port, request.object.c_str()));
  Exchange exchange{*this, trace, request, flags};
  int32_t result = exchange.run(host, port, user, password, reload);
  if (result == -2 && m_dwLastError == 0) {
    m_dwLastError = platform::os::windows_error_from_errno(static_cast<int>(platform::os::last_error()));
  }
  if (result < 0) {
    trace(kTraceError, __LINE__,
          trace_text("通信エラー(%d)：%d,%d", result, static_cast<int>(m_dwStatusCode), static_cast<int>(m_dwLastError)));
    trace(kTraceError, __LINE__, trace_text("%s,%d,%s", host, port, request.object.c_str()));
  } else {
    trace(kTraceProgress, __LINE__,
          trace_text("OK:ProcessId:%x,SendDataSize:%d,RecvDataSize:%d", pid(), static_cast<int>(request.body.size()),
                     result));
  }
  trace(kTraceProgress, __LINE__, trace_text("通信終了:ProcessId:%x", pid()));
  return result;
}
