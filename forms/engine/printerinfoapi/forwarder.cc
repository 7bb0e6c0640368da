// `printerinfoapi`: the printer information entries for applications that
// do not link `printerinfo`. Each open loads the library once more and
// binds its five entries; each close frees it once, so it stays loaded while
// any table opened here is open. The binding and the count of open tables
// are kept under one lock; before any open, every other entry fails.
#include <cstdint>
#include <mutex>

#include "platform/os/libraries/dynamic_library.h"

#define PRINTERINFOAPI_API extern "C" __attribute__((visibility("default")))

namespace {

// The library's file name (string 1 of the original's string table).
constexpr const char* kLibraryName = "printerinfo";
constexpr int32_t kNotATable = 30;

using OpenEntry = void* (*)(void*, void*, const char*, const char*, const char*, int32_t, int32_t*, const char*);
using FiveEntry = int32_t (*)(void*, const void*, void*, void*, int32_t*);
using CloseEntry = int32_t (*)(void*, void*, int32_t*);

struct Forwarder {
  std::mutex lock;
  void* module = nullptr;
  int32_t opens = 0;
  OpenEntry open = nullptr;
  FiveEntry conv = nullptr;
  FiveEntry read = nullptr;
  FiveEntry write = nullptr;
  CloseEntry close = nullptr;
};

Forwarder& forwarder() {
  static Forwarder f;
  return f;
}

// The entry bound now, or null before any open.
template <typename Entry>
Entry bound(Entry Forwarder::*slot) {
  Forwarder& f = forwarder();
  std::lock_guard<std::mutex> hold(f.lock);
  return f.opens > 0 ? f.*slot : nullptr;
}

int32_t not_open(int32_t* out_code) {
  if (out_code != nullptr) *out_code = kNotATable;
  return -1;
}

}  // namespace

PRINTERINFOAPI_API void* ZelpEnvOpen(void* reserved, void* settings, const char* file_name, const char* folders,
                                     const char* suffix, int32_t search_flag, int32_t* out_code,
                                     const char* cgi_path) {
  Forwarder& f = forwarder();
  OpenEntry open = nullptr;
  {
    std::lock_guard<std::mutex> hold(f.lock);
    uint32_t error = 0;
    void* module =
        platform::os::load_installed_library(kLibraryName, reinterpret_cast<const void*>(&forwarder), &error);
    if (module == nullptr) return nullptr;
    auto found_open = platform::os::find_entry<OpenEntry>(module, "ZelpEnvOpen");
    auto found_conv = platform::os::find_entry<FiveEntry>(module, "ZelpEnvConv");
    auto found_read = platform::os::find_entry<FiveEntry>(module, "ZelpEnvRead");
    auto found_write = platform::os::find_entry<FiveEntry>(module, "ZelpEnvWrite");
    auto found_close = platform::os::find_entry<CloseEntry>(module, "ZelpEnvClose");
    if (found_open == nullptr || found_conv == nullptr || found_read == nullptr || found_write == nullptr ||
        found_close == nullptr) {
      platform::os::free_library(module);
      return nullptr;
    }
    f.module = module;
    f.open = found_open;
    f.conv = found_conv;
    f.read = found_read;
    f.write = found_write;
    f.close = found_close;
    ++f.opens;
    open = found_open;
  }
  void* table = open(reserved, settings, file_name, folders, suffix, search_flag, out_code, cgi_path);
  if (table == nullptr) {
    // No table to close later: the load of this open is given back now.
    std::lock_guard<std::mutex> hold(f.lock);
    --f.opens;
    platform::os::free_library(f.module);
  }
  return table;
}

PRINTERINFOAPI_API int32_t ZelpEnvConv(void* table, const void* a, void* b, void* c, int32_t* out_code) {
  FiveEntry entry = bound(&Forwarder::conv);
  return entry != nullptr ? entry(table, a, b, c, out_code) : not_open(out_code);
}

PRINTERINFOAPI_API int32_t ZelpEnvRead(void* table, const void* keyword, void* answer, void* extra,
                                       int32_t* out_code) {
  FiveEntry entry = bound(&Forwarder::read);
  return entry != nullptr ? entry(table, keyword, answer, extra, out_code) : not_open(out_code);
}

PRINTERINFOAPI_API int32_t ZelpEnvWrite(void* table, const void* keyword, void* value, void* reserved,
                                        int32_t* out_code) {
  FiveEntry entry = bound(&Forwarder::write);
  return entry != nullptr ? entry(table, keyword, value, reserved, out_code) : not_open(out_code);
}

PRINTERINFOAPI_API int32_t ZelpEnvClose(void* table, void* reserved, int32_t* out_code) {
  CloseEntry entry = bound(&Forwarder::close);
  if (entry == nullptr) return not_open(out_code);
  const int32_t result = entry(table, reserved, out_code);
  Forwarder& f = forwarder();
  std::lock_guard<std::mutex> hold(f.lock);
  if (f.opens > 0) {
    --f.opens;
    platform::os::free_library(f.module);
    if (f.opens == 0) f.open = nullptr, f.conv = f.read = f.write = nullptr, f.close = nullptr;
  }
  return result;
}
