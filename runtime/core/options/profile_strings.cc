// Profile strings: one value of a section's key in a small settings file,
// read anew at every call (QTR1GPPS in ANSI, QTR1GPPW in UTF-16). The file
// is mapped, searched in place, and only the value found is converted.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/files/file_path.h"
#include "platform/os/codepages/lead_bytes.h"
#include "platform/os/files/mapped_file.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/options/profile_scanner.h"

namespace runcore {
namespace {

// Looks up one key of one section in a settings file and copies its value into the caller's
// buffer. Both entry points check the PCB and the run unit, then share one UTF-16 read: it
// resolves the path, maps the file, tells its form from its first bytes and converts section and
// key to that form, so that the scan can compare bytes. The ANSI entry widens its arguments before
// that read and narrows the value after it. A result of zero or more is the length copied; a
// negative one is an error code.
constexpr size_t kMaxNameUnits = 4095;
// Counts bytes of UTF-16. The ANSI entry doubles its size before the check, so 4095 gives 8190 and
// passes, while 4096 gives 8192 and is refused.
constexpr int32_t kMaxBufferBytes = 8191;
constexpr uint32_t kWideFileRefused = 61;

// Also returned when mapping or a conversion fails, not only for arguments out of range.
constexpr int32_t kBadArgument = -1;
constexpr int32_t kNoSection = -2;
constexpr int32_t kNoFile = -3;
constexpr int32_t kNoKey = -4;

// The lead bytes of ANSI files: the PCB's table (a count, then pairs of
// first and last lead byte) once the runtime has built it, else the code
// page's own.
struct LeadByteTable {
  uint32_t count;
  uint8_t ranges[10][2];
};

}  // namespace

std::array<bool, 256> profile_lead_bytes(const PCB* pcb) {
  std::array<bool, 256> table{};
  if (const auto* pcb_table = static_cast<const LeadByteTable*>(pcb->lead_byte_table)) {
    // The count is capped at the ten pairs the array holds. Both ends of a pair are inclusive, and
    // the counter is wider than a byte so that a range ending at 0xFF still finishes.
    for (uint32_t i = 0; i < std::min<uint32_t>(pcb_table->count, 10); ++i) {
      for (unsigned b = pcb_table->ranges[i][0]; b <= pcb_table->ranges[i][1]; ++b) table[b] = true;
    }
    return table;
  }
  for (unsigned b = 0x80; b < 0x100; ++b) table[b] = platform::os::ansi_lead_byte(static_cast<unsigned char>(b));
  return table;
}

namespace {

std::u16string_view terminated(const char16_t* text) { return text == nullptr ? std::u16string_view() : text; }

// A name without a folder is looked for beside the main module.
std::optional<std::u16string> profile_path(const PCB* pcb, std::u16string_view file) {
  std::u16string path(file);
  auto utf8 = platform::os::utf16_to_utf8(file);
  if (!utf8) return std::nullopt;
  if (!platform::os::absolute_path(*utf8)) {
    auto folder = platform::os::utf8_to_utf16(platform::os::module_folder(pcb->main_module));
    if (!folder) return std::nullopt;
    path = *folder + path;
  }
  // The limit applies to the joined path, so a short name can still be refused because of a long
  // module folder.
  if (path.size() > kMaxNameUnits) return std::nullopt;
  return path;
}

std::optional<std::string> in_file_form(std::u16string_view text, bool utf8) {
  return utf8 ? platform::os::utf16_to_utf8(text) : platform::os::utf16_to_ansi(text);
}

int32_t read_profile_string(PCB* pcb, const char16_t* section, const char16_t* key, char16_t* buffer,
                            int32_t size, const char16_t* file, int32_t flags) {
  std::u16string_view wide_section = terminated(section), wide_key = terminated(key);
  // The file pointer is tested here because terminated() would turn null into an empty name, which
  // then resolves to the bare folder. The size is in bytes: 1 is accepted but has room for no
  // unit.
  if (pcb == nullptr || buffer == nullptr || file == nullptr || wide_section.empty() || wide_key.empty() ||
      wide_section.size() > kMaxNameUnits || wide_key.size() > kMaxNameUnits || size < 1 || size > kMaxBufferBytes) {
    return kBadArgument;
  }
  auto path = profile_path(pcb, terminated(file));
  auto native = path ? platform::os::utf16_to_utf8(*path) : std::nullopt;
  if (!native) return kBadArgument;

  std::unique_ptr<platform::os::MappedFile> mapped;
  switch (platform::os::MappedFile::open(platform::os::native_path(*native), mapped)) {
    case platform::os::MapStatus::kMapped: break;
    case platform::os::MapStatus::kNotFound: return kNoFile;
    case platform::os::MapStatus::kFailed: return kBadArgument;
  }
  std::string_view text = mapped->bytes();
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    pcb->vector.QTR1MESW(pcb, kWideFileRefused, 0, 1, path->c_str());
    abnormal_end(pcb, 0, kWideFileRefused);
  }
  bool utf8 = text.starts_with("\xEF\xBB\xBF");
  // With the mark left in place, a header on the first line would not begin with "[" and its
  // section would be missed.
  if (utf8) text.remove_prefix(3);

  // These strings and the lead-byte table own what the search only points to, so they must outlive
  // the scan.
  auto file_section = in_file_form(wide_section, utf8);
  auto file_key = in_file_form(wide_key, utf8);
  if (!file_section || !file_key) return kBadArgument;
  std::array<bool, 256> leads = profile_lead_bytes(pcb);
  ProfileSearch search{*file_section, *file_key, (flags & PROFILE_SECTION_ANY_CASE) != 0,
                       (flags & PROFILE_KEY_ANY_CASE) != 0, utf8, &leads};
  std::string_view found;
  switch (find_profile_value(text, search, found)) {
    case ProfileFind::kFound: break;
    case ProfileFind::kNoSection: return kNoSection;
    case ProfileFind::kNoKey: return kNoKey;
    // "KEY=" followed by a line end is found with an empty value and returns 0; "KEY=" with only
    // blanks up to the end of the file comes here.
    case ProfileFind::kNoValue: return kBadArgument;
  }
  auto value = utf8 ? platform::os::utf8_to_utf16(found) : platform::os::ansi_to_utf16(found);
  if (!value) return kBadArgument;
  // A longer value is cut without notice and no terminator is written, so the caller must use the
  // returned count. A size of 9 bytes takes 4 units.
  size_t units = std::min(value->size(), static_cast<size_t>(size) / 2);
  std::memcpy(buffer, value->data(), units * sizeof(char16_t));
  return static_cast<int32_t>(units);
}

void require_run_unit(PCB* pcb) {
  if (pcb->vector.QTR1GRCB(GRCB_QUERY) == nullptr) abnormal_end(pcb, 0, 9999);
}

std::optional<std::u16string> from_ansi(const char* text) {
  if (text == nullptr) return std::nullopt;
  return platform::os::ansi_to_utf16(text);
}

}  // namespace
}  // namespace runcore

int32_t QTR1GPPS(PCB* pcb, const char* section, const char* key, char* buffer, int32_t size, const void* file,
                 int32_t flags) {
  using namespace runcore;
  if (pcb == nullptr) return kBadArgument;
  require_run_unit(pcb);
  auto wide_section = from_ansi(section);
  auto wide_key = from_ansi(key);
  std::optional<std::u16string> wide_file;
  if (flags & PROFILE_FILE_WIDE) {
    if (file != nullptr) wide_file = std::u16string(static_cast<const char16_t*>(file));
  } else {
    wide_file = from_ansi(static_cast<const char*>(file));
  }
  if (!wide_section || !wide_key || !wide_file || buffer == nullptr || size < 1) return kBadArgument;
  std::u16string value(static_cast<size_t>(size), u'\0');
  // The doubling is done in 64 bits and clamped, since a size of 2^30 would overflow int32_t; the
  // read then refuses the clamped size.
  int32_t units = read_profile_string(pcb, wide_section->c_str(), wide_key->c_str(), value.data(),
                                      static_cast<int32_t>(std::min<int64_t>(int64_t{size} * 2, INT32_MAX)),
                                      wide_file->c_str(), flags);
  if (units <= 0) return units;
  auto ansi = platform::os::utf16_to_ansi(std::u16string_view(value.data(), static_cast<size_t>(units)));
  if (!ansi) return kBadArgument;
  size_t bytes = std::min(ansi->size(), static_cast<size_t>(size));
  std::memcpy(buffer, ansi->data(), bytes);
  return static_cast<int32_t>(bytes);
}

// The size is given in bytes, but the result counts UTF-16 units.
int32_t QTR1GPPW(PCB* pcb, const char16_t* section, const char16_t* key, char16_t* buffer, int32_t size,
                 const char16_t* file, int32_t flags) {
  using namespace runcore;
  if (pcb == nullptr) return kBadArgument;
  require_run_unit(pcb);
  return read_profile_string(pcb, section, key, buffer, size, file, flags & ~PROFILE_FILE_WIDE);
}
