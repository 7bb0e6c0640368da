// Whether the printer's print processor takes the session's spool data
// type: "RAW" and "EMF" are found within a listed type ("NT EMF 1.008"),
// any other type must be listed as it is.
#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr const char kRoutine[] = "zqfpg273_winsplchk";

// A locked block of `size` bytes, freed at the end; null when it cannot be
// had, with the call trace naming what failed.
class QueryBlock {
 public:
  QueryBlock(ZqErrCtx* ctx, uint32_t size) {
    uint32_t error = 0;
    handle_ = ExZqMemAlloc(size, &error);
    if (handle_ == nullptr) {
      cycle_trace(ctx, kRoutine, "ExZqMemAlloc", __LINE__, error);
      return;
    }
    data_ = static_cast<uint8_t*>(ExZqMemLock(handle_, &error));
    if (data_ == nullptr) cycle_trace(ctx, kRoutine, "ExZqMemLock", __LINE__, error);
  }
  ~QueryBlock() {
    if (data_ != nullptr) ExZqMemUnlock(handle_);
    if (handle_ != nullptr) ExZqMemFree(handle_);
  }
  QueryBlock(const QueryBlock&) = delete;
  QueryBlock& operator=(const QueryBlock&) = delete;
  uint8_t* data() const { return data_; }

 private:
  MemHandle handle_ = nullptr;
  uint8_t* data_ = nullptr;
};

int32_t query_failed(ZqErrCtx* ctx, const char* callee, uint32_t error) {
  cycle_trace(ctx, kRoutine, callee, __LINE__, error);
  return -1;
}

bool listed(const char* listed_type, const char* type) {
  if (ExZqStrComp(type, "RAW") == 0 || ExZqStrComp(type, "EMF") == 0) return ExZqStrSearch(listed_type, type) != nullptr;
  return ExZqStrComp(listed_type, type) == 0;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfpg273_winsplchk(ZqErrCtx* ctx, WinDevtbl* dev, const char* type) {
  Ditbl* ditbl = dev->session != nullptr ? dev->session->ditbl : nullptr;
  uint32_t needed = 0;
  uint32_t error = 0;
  auto get_printer = [&](uint8_t* buffer, uint32_t size) {
    if (ditbl == nullptr) return ExApi_GetPrinter(dev->printer, 2, buffer, size, &needed, &error);
    return prt_timed(ditbl, "GetPrinter", [&] { return ExApi_GetPrinter(dev->printer, 2, buffer, size, &needed, &error); });
  };
  if (get_printer(nullptr, 0) == 0 && needed == 0) return query_failed(ctx, "ExApi_GetPrinter", error);
  QueryBlock info(ctx, needed);
  if (info.data() == nullptr) return -1;
  if (get_printer(info.data(), needed) == 0) return query_failed(ctx, "ExApi_GetPrinter", error);
  const auto* printer = reinterpret_cast<const printplatform::PrinterInfo2*>(info.data());
  uint32_t count = 0;
  needed = 0;
  ExApi_EnumPrintProcessorDatatypes(printer->server_name, printer->print_processor, 1, nullptr, 0, &needed, &count,
                                    &error);
  if (needed == 0) return query_failed(ctx, "ExApi_EnumPrintProcessorDatatypes", error);
  QueryBlock types(ctx, needed);
  if (types.data() == nullptr) return -1;
  if (ExApi_EnumPrintProcessorDatatypes(printer->server_name, printer->print_processor, 1, types.data(), needed,
                                        &needed, &count, &error) == 0)
    return query_failed(ctx, "ExApi_EnumPrintProcessorDatatypes", error);
  const auto* names = reinterpret_cast<char* const*>(types.data());
  for (uint32_t i = 0; i < count; ++i) {
    if (names[i] == nullptr || names[i][0] == '\0') continue;
    if (listed(names[i], type)) return 1;
  }
  return 0;
}
