// The retry loops of the page layer's printer calls, their retry records,
// call traces and timing lines.
#include "forms/engine/printer/jobs/printer_retry.h"

#include <string>

#include "forms/engine/log_entries/api_time.h"
#include "forms/engine/log_entries/elapsed_time.h"
#include "forms/engine/log_entries/retry_record.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorPrintCancelled = 63;
constexpr uint32_t kRetryStepMs = 100;
constexpr const char kSource[] = "Zqwwrman";
constexpr const char kAllFailed[] = "指定回数繰返したが全てRPC関連のエラーで失敗したのでリトライ終了";

// The names one wrapped call goes by: its timing line, its retry records,
// its call traces and the platform member it calls.
struct CallNames {
  const char* api;
  const char* label;
  const char* routine;
  const char* member;
};

constexpr CallNames kStartPage{"StartPage", "StartPage()", "zqfpg390_startpage", "ExApi_StartPage"};
constexpr CallNames kEndPage{"EndPage", "EndPage()", "zqfpg391_endpage", "ExApi_EndPage"};
constexpr CallNames kStartDoc{"StartDoc", "StartDoc()", "zqfpg392_startdoc", "ExApi_StartDoc"};
constexpr CallNames kEndDoc{"EndDoc", "EndDoc()", "zqfpg393_enddoc", "ExApi_EndDoc"};
constexpr CallNames kResetDc{"ResetDC", "ResetDC()", "zqfpg394_resetdc", "ExApi_ResetDC"};
constexpr CallNames kOpenPrinter{"OpenPrinter", "OpenPrinter()", "zqfpg395_OpenPrinter", "ExApi_OpenPrinter"};
constexpr CallNames kDocumentProperties{"DocumentProperties", "DocumentProperties()", "zqfpg396_DocumentProperties",
                                        "ExApi_DocumentProperties"};

// One wrapped call in progress: its tries, its first error and its records.
class RetriedCall {
 public:
  RetriedCall(Ditbl* ditbl, WinDevtbl* dev, const CallNames& names) : ditbl_(ditbl), dev_(dev), names_(names) {
    settings_of(ditbl).prt_error = 0;
  }
  void failed(uint32_t error) {
    if (error != 0 && settings_of(ditbl_).prt_error == 0) settings_of(ditbl_).prt_error = error;
  }
  bool user_cancelled() const { return dev_ != nullptr && dev_->user_cancel != 0; }
  void record(const std::string& message) const {
    ZqLogEnt_Retry(ditbl_->session != nullptr ? ditbl_->session->log : nullptr, names_.label, message.c_str(), tries);
  }
  // A record and the call trace naming the platform member.
  void record_and_trace(const std::string& message, int32_t line) const {
    record(message);
    ZqErrCtx* ctx = ditbl_->error_context;
    if (ctx != nullptr) ZqLogEnt_CallTrace(ctx->log, kSource, line, names_.routine, ctx, names_.member, first_error());
  }
  void pause() const {
    uint32_t error = 0;
    ExApi_Sleep(static_cast<uint32_t>(interval()) * kRetryStepMs, &error);
  }
  bool more_tries() const { return tries <= count(); }
  uint32_t first_error() const { return settings_of(ditbl_).prt_error; }
  std::string text(const char* after) const { return std::string(names_.api) + after; }
  std::string succeeded() const { return std::string("正常に") + names_.api + "が発行できたのでリトライ終了"; }

  // Printer-handle calls use the open pair of settings, the others the call pair.
  bool handle_call = false;
  uint16_t tries = 0;

 private:
  uint16_t count() const { return handle_call ? ditbl_->device.open_retries : ditbl_->device.call_retries; }
  uint16_t interval() const { return handle_call ? ditbl_->device.open_interval : ditbl_->device.call_interval; }

  Ditbl* ditbl_;
  WinDevtbl* dev_;
  const CallNames& names_;
};

// A call timed as a "PRT" line when the session asks for printer timing.
template <typename Call>
auto timed(Ditbl* ditbl, WinDevtbl* dev, const char* name, Call call) {
  int32_t clock[2] = {-1, -1};
  int32_t tick[2] = {-1, -1};
  const bool wanted = ditbl->timing_prt != 0;
  if (wanted) {
    ExZqEnvGetClockTime(&clock[0], &clock[1]);
    ExZqEnvGetLocalTime(&tick[0], &tick[1]);
  }
  auto result = call();
  if (wanted) zqfpg_ApiTime(name, clock[0], clock[1], tick[0], tick[1], dev);
  return result;
}

// StartPage, EndPage, StartDoc and EndDoc: success is a result above 0;
// every error but a cancelled job is tried again.
template <typename Call>
int32_t retried_gdi(Ditbl* ditbl, WinDevtbl* dev, const CallNames& names, Call call) {
  if (dev != nullptr) dev->spooler_cancelled = 0;
  RetriedCall retry(ditbl, dev, names);
  for (;;) {
    uint32_t error = 0;
    if (timed(ditbl, dev, names.api, [&] { return call(&error); }) > 0) {
      if (retry.tries > 0) retry.record_and_trace(retry.succeeded(), __LINE__);
      return retry.tries;
    }
    retry.failed(error);
    if (retry.user_cancelled()) {
      retry.record_and_trace(retry.text("でエラーが発生したが印刷中断するためリトライ中断"), __LINE__);
      return -2;
    }
    if (error == kErrorPrintCancelled) {
      if (dev != nullptr) dev->spooler_cancelled = 1;
      retry.record_and_trace(retry.text("でERROR_PRINT_CANCELLEDが発生したのでリトライ中断"), __LINE__);
      return -3;
    }
    retry.record(retry.text("でエラーが発生したのでリトライ続行"));
    retry.pause();
    ++retry.tries;
    if (!retry.more_tries()) break;
  }
  retry.record_and_trace(kAllFailed, __LINE__);
  return -1;
}

// OpenPrinter and DocumentProperties: only "invalid parameter" is tried
// again.
template <typename Call>
int32_t retried_handle(Ditbl* ditbl, WinDevtbl* dev, const CallNames& names, Call call) {
  RetriedCall retry(ditbl, dev, names);
  retry.handle_call = true;
  for (;;) {
    uint32_t error = 0;
    if (timed(ditbl, dev, names.api, [&] { return call(&error); })) {
      if (retry.tries > 0) retry.record_and_trace(retry.succeeded(), __LINE__);
      return retry.tries;
    }
    retry.failed(error);
    if (retry.user_cancelled()) {
      retry.record_and_trace(retry.text("でエラーが発生したが印刷中断するためリトライ中断"), __LINE__);
      return -2;
    }
    if (error != kErrorInvalidParameter) {
      retry.record_and_trace("リトライ対象外のエラーが発生したのでリトライ中断", __LINE__);
      return -1;
    }
    retry.record("リトライ対象のエラーが発生したのでリトライ続行");
    retry.pause();
    ++retry.tries;
    if (!retry.more_tries()) break;
  }
  retry.record_and_trace("指定回数繰返したが全てパラメタエラーで失敗したのでリトライ終了", __LINE__);
  return -1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfpg390_startpage(void* dc, Ditbl* ditbl, WinDevtbl* dev) {
  if ((dev->dev_flags & kDevPageStarted) != 0) return 0;
  const int32_t result = retried_gdi(ditbl, dev, kStartPage, [&](uint32_t* error) { return ExApi_StartPage(dc, error); });
  if (result >= 0) dev->dev_flags |= kDevPageStarted;
  return result;
}

extern "C" int32_t zqfpg391_endpage(void* dc, Ditbl* ditbl, WinDevtbl* dev) {
  if ((dev->dev_flags & kDevPageStarted) == 0) return 0;
  const int32_t result = retried_gdi(ditbl, dev, kEndPage, [&](uint32_t* error) { return ExApi_EndPage(dc, error); });
  if (result >= 0) dev->dev_flags &= ~kDevPageStarted;
  return result;
}

extern "C" int32_t zqfpg392_startdoc(void* dc, Ditbl* ditbl, WinDevtbl* dev, const printplatform::DocInfoA* info) {
  return retried_gdi(ditbl, dev, kStartDoc, [&](uint32_t* error) { return ExApi_StartDoc(dc, info, error); });
}

extern "C" int32_t zqfpg393_enddoc(void* dc, Ditbl* ditbl, WinDevtbl* dev) {
  return retried_gdi(ditbl, dev, kEndDoc, [&](uint32_t* error) { return ExApi_EndDoc(dc, error); });
}

extern "C" void* zqfpg394_resetdc(void* dc, Ditbl* ditbl, WinDevtbl* dev) {
  dev->spooler_cancelled = 0;
  RetriedCall retry(ditbl, dev, kResetDc);
  for (;;) {
    uint32_t error = 0;
    void* result = ExApi_ResetDC(dc, dev->devmode.record, &error);
    if (retry.user_cancelled()) {
      retry.failed(error);
      retry.record_and_trace("ResetDCでエラーが発生したが印刷中断するためリトライ中断", __LINE__);
      return nullptr;
    }
    if (result != nullptr && result == dc) {
      if (retry.tries > 0) retry.record_and_trace(retry.succeeded(), __LINE__);
      return dc;
    }
    if (result != nullptr) {
      retry.record_and_trace("ResetDCで続行不可能なエラーが発生したのでリトライ中止", __LINE__);
      return nullptr;
    }
    retry.failed(error);
    if (error == kErrorPrintCancelled) {
      dev->spooler_cancelled = 1;
      retry.record_and_trace("ResetDCでERROR_PRINT_CANCELLEDが発生したのでリトライ中断", __LINE__);
      return nullptr;
    }
    retry.record("ResetDCでエラーが発生したのでリトライ続行");
    retry.pause();
    ++retry.tries;
    if (!retry.more_tries()) break;
  }
  retry.record_and_trace(kAllFailed, __LINE__);
  return nullptr;
}

extern "C" int32_t zqfpg395_OpenPrinter(Ditbl* ditbl, WinDevtbl* dev, const char* name, void** printer,
                                        const void* defaults) {
  *printer = nullptr;
  return retried_handle(ditbl, dev, kOpenPrinter, [&](uint32_t* error) {
    return ExApi_OpenPrinter(name, printer, defaults, error) != 0 && *printer != nullptr;
  });
}

extern "C" int32_t zqfpg396_DocumentProperties(Ditbl* ditbl, WinDevtbl* dev, void* window, void* printer,
                                               const char* name, printplatform::DevMode* output,
                                               const printplatform::DevMode* input, uint32_t mode) {
  int32_t result = 0;
  const int32_t retries = retried_handle(ditbl, dev, kDocumentProperties, [&](uint32_t* error) {
    result = ExApi_DocumentProperties(window, printer, name, output, input, mode, error);
    return result >= 0;
  });
  return retries < 0 ? retries : result;
}

extern "C" int32_t zqfpg_PrtErrCode(ZqErrCtx* ctx, uint32_t error, int32_t row) {
  uint32_t code = 0;
  if (zqfwr_PrtErrorCode(&code, error, row) == 0) return 0;
  ctx->primary.code = code;
  return 1;
}

extern "C" void zqfpg_ApiTime(const char* name, int32_t clock_seconds, int32_t clock_microseconds,
                              int32_t tick_seconds, int32_t tick_microseconds, WinDevtbl* dev) {
  int32_t end_clock[2] = {-1, -1};
  int32_t end_tick[2] = {-1, -1};
  ExZqEnvGetClockTime(&end_clock[0], &end_clock[1]);
  ExZqEnvGetLocalTime(&end_tick[0], &end_tick[1]);
  const int32_t clock_ms = ZqLogEnt_ElapsedMs(clock_seconds, clock_microseconds, end_clock[0], end_clock[1]);
  const int32_t tick_ms = ZqLogEnt_ElapsedMs(tick_seconds, tick_microseconds, end_tick[0], end_tick[1]);
  ZqLogEnt_ApiTime("PRT", clock_ms, tick_ms, name, nullptr, nullptr, dev != nullptr ? dev->session : nullptr);
}
