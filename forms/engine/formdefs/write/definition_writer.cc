// The writer of the write entry: the total length checked against the
// write limit, the file opened, every present output section written in
// entry order. A local name is written through a fresh file beside it that
// replaces the old file only when every section is in it.
#include <memory>
#include <string>

#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/files/form_files.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/read/read_steps.h"
#include "forms/engine/formdefs/write/write_steps.h"
#include "outside/netfetchbase/netfetchbase.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/file_replace.h"

namespace formdefs {
namespace {

constexpr int32_t kCloseFailed = -321;
constexpr int32_t kShortWrite = -305;
constexpr int32_t kOverLimit = -353;
constexpr int32_t kOpenCodeShift = 100;
constexpr uint32_t kLargeLimit = 0x60000;
constexpr uint32_t kLimit = 0x40000;
constexpr int kHeaderVersionByte = 13;

uint32_t write_limit(uint8_t version) {
  return (version & 0x80) != 0 && (version & 0x7F) >= 9 ? kLargeLimit : kLimit;
}

int32_t check_total_length(FormDefRequest* request, const FormDefContext* tables, FormDefError* error) {
  const SectionBytes header = section_bytes(tables, kOutputEntryBase);
  uint8_t total[4] = {};
  for (uint32_t j = 0; j < 4; ++j) header.byte(kHeaderTotalLength + j, &total[j]);
  request->total_length = load32(total, 0);
  if (request->total_length > write_limit(header_byte(tables, kHeaderVersionByte))) return refuse(error, kOverLimit);
  return 0;
}

// Where the bytes go: the name itself (a URL), or a fresh file beside a
// local name that is renamed over it at the end.
struct Target {
  std::unique_ptr<platform::os::FileReplacement> replacement;
  std::string opened;

  explicit Target(const char* name) {
    if (vux_reads_through_urls(name, nullptr)) {
      opened = name;
      return;
    }
    replacement = std::make_unique<platform::os::FileReplacement>(
        platform::os::native_path(name), platform::os::ReplacedFileMode::kKeepTarget, platform::os::OtherLinks::kRefuse,
        platform::os::FreshFile::kByName);
    opened = replacement->fresh_name();
  }
  bool commit() { return replacement == nullptr || replacement->commit() == 0; }
};

int32_t open_target(FormDefRequest* request, FormDefError* error, Target& target) {
  if (target.opened.empty()) {
    const int32_t code = fcsopencode(platform::os::windows_error_from_errno(target.replacement->error()));
    return refuse(error, code - kOpenCodeShift);
  }
  int32_t handle = 0, system_error = 0;
  const int32_t code = fcsopenfile(target.opened.c_str(), kFcsOpenCreate, &handle, &system_error, nullptr);
  if (code != 0) return refuse(error, code - kOpenCodeShift);
  request->handle = handle;
  request->state = 1;
  return 0;
}

int32_t write_sections(const FormDefRequest* request, const FormDefContext* tables, FormDefError* error) {
  for (int j = kOutputEntryBase; j < kOutputEntryBase + kSectionCount; ++j) {
    const SectionEntry& entry = tables->entries[j];
    if (entry.data == nullptr || entry.length == 0) continue;
    int32_t ignored = 0;
    if (fcswrite(request->handle, entry.data, entry.length, &ignored) != entry.length) return refuse(error, kShortWrite);
  }
  return 0;
}

}  // namespace

int32_t fcwritefile(FormDefRequest* request, FormDefContext* tables, FormDefError* error, uint8_t close_after) {
  if (int32_t code = check_total_length(request, tables, error); code != 0) return code;
  if ((request->handle != 0 || request->state != 0) && fcclosefile(request) != 0) return kCloseFailed;
  request->handle = 0;
  Target target(request->name);
  if (int32_t code = open_target(request, error, target); code != 0) return code;
  if (int32_t code = write_sections(request, tables, error); code != 0) return code;
  // The new file takes the name only now; the open handle follows it.
  if (!target.commit()) return refuse(error, kShortWrite);
  if (close_after == 1 && fcclosefile(request) != 0) return kCloseFailed;
  return 0;
}

}  // namespace formdefs
