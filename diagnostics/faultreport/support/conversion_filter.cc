#include "diagnostics/faultreport/support/conversion_filter.h"

#include <cstdlib>
#include <string>

#include "diagnostics/faulthook/store/machine_key.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report/report_settings.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/support/conversion_filter_abi.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/files/file_ownership.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/libraries/resources.h"

namespace faultreport {
namespace {

constexpr size_t kPathBytes = 2080;
constexpr int kLeastMajorVersion = 10;

platform::os::LibraryHandle filter_library = nullptr;
CobToGLEntry filter_entry = nullptr;
bool filter_too_old = false;
std::string too_old_path;

bool trusted_library_file(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  auto file = platform::os::entry_ownership(path, true);
  return file && file->regular_file && !file->group_or_others_may_write;
}

// The major number of a version text such as "V10.1.0": the digits after
// its first character, up to the first full stop.
int major_version(const std::string& version) {
  if (version.size() < 2) return -1;
  int major = 0;
  size_t at = 1;
  for (; at < version.size() && version[at] >= '0' && version[at] <= '9'; ++at) {
    if (major < 100000) major = major * 10 + (version[at] - '0');
  }
  return at == 1 ? -1 : major;
}

// Loads the filter registered for `converter`; kNoFilter when none applies.
int load_filter(std::string_view converter) {
  platform::os::RegistryKey key;
  std::string path;
  if (!faulthook::open_machine_key(kExtensionKey, key) || !faulthook::read_key_text(key, converter, kPathBytes, path) ||
      path.empty() || !trusted_library_file(path)) {
    return kNoFilter;
  }
  platform::os::LibraryHandle library = platform::os::load_library(path);
  if (library == nullptr) return kNoFilter;
  auto version = platform::os::load_product_version(library);
  if (!version) {
    platform::os::free_library(library);
    return kNoFilter;
  }
  if (major_version(*version) < kLeastMajorVersion) {
    platform::os::free_library(library);
    filter_too_old = true;
    too_old_path = path;
    return kNoFilter;
  }
  auto entry = platform::os::find_own_entry<CobToGLEntry>(library, "CobToGL");
  if (entry == nullptr) {
    platform::os::free_library(library);
    return kNoFilter;
  }
  filter_library = library;
  filter_entry = entry;
  return kFilterWritten;
}

void write_and_free_list(void* list) {
  if (list == nullptr) return;
  char16_t** texts = filter_list_texts(list);
  for (uint16_t i = 0; i < filter_list_count(list); ++i) {
    if (texts[i] != nullptr) append_report_wide(u" 【%s】\r\n", texts[i]);
    std::free(texts[i]);
  }
  std::free(list);
}

void write_plain_positions(PlainPositionWriter write_plain, const void* first, const void* second) {
  if (write_plain == nullptr) return;
  write_plain(first);
  if (second != nullptr) write_plain(second);
}

}  // namespace

int call_conversion_filter(std::string_view converter, int32_t code, const void* first, const void* second,
                           PlainPositionWriter write_plain) {
  if (filter_too_old) {
    append_report_message(kMsgFilterTooOld, {utf16_of(too_old_path)});
    return kNoFilter;
  }
  if (filter_entry == nullptr) {
    if (load_filter(converter) != kFilterWritten) {
      if (filter_too_old) append_report_message(kMsgFilterTooOld, {utf16_of(too_old_path)});
      return kNoFilter;
    }
  }
  void* list = nullptr;
  int32_t result = 0;
  try {
    result = filter_entry(&append_report_wide, code, first, second, &list);
  } catch (const FatalRunEnd&) {
    throw;
  } catch (...) {
    append_report_message(kMsgConversionFailed);
    write_plain_positions(write_plain, first, second);
    return kFilterWritten;
  }
  switch (result) {
    case 1:
      write_and_free_list(list);
      return kFilterWritten;
    case -1:
      write_and_free_list(list);
      write_plain_positions(write_plain, first, second);
      return kFilterWritten;
    case -2:
      return kFilterOutOfMemory;
    case -3:
      fatal_system_error(platform::os::last_error());
    default:
      return kFilterWritten;
  }
}

void unload_conversion_filter() {
  if (filter_library != nullptr) platform::os::free_library(filter_library);
  filter_library = nullptr;
  filter_entry = nullptr;
  filter_too_old = false;
  too_old_path.clear();
}

}  // namespace faultreport
