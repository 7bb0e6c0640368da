// Every conversion is one pass of glibc iconv between the mode's two code
// sets; into Shift-JIS a character iconv cannot map is replaced by "_" and
// the pass goes on after it.
#include "web/services/charcode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/codepages/charset_converter.h"
#include "web/services/messages.h"
#include "web/services/trace_log.h"

namespace websub {
namespace {

constexpr const char* kSjis = "CP932";
constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kUcs2 = "UTF-16LE";
constexpr int32_t kInvalidSequence = 1113;  // the system's "no mapping for the character"
constexpr int32_t kNoRoom = 122;            // the system's "buffer too small"

struct ModeRule {
  int32_t mode;
  const char* from;
  const char* to;
  const char* start_line;    // null: none
  const char* failure_line;  // with the system error number
  int32_t code;
};

constexpr ModeRule kRules[] = {
    {kUtf8ToUcs2, kUtf8, kUcs2, "Code conversion for UTF8 -> UCS2L", "MultiByteToWideChar(UTF8->UCS2L) error: no = %d",
     WBSUB_CONVERT_UTF8_UCS2},
    {kUtf8ToSjis, kUtf8, kSjis, nullptr, "MultiByteToWideChar(UTF8->UCS2L[->SJIS]) error: no = %d",
     WBSUB_CONVERT_UTF8_SJIS},
    {kUcs2ToUtf8, kUcs2, kUtf8, "Code conversion for UCS2L -> UTF8", "WideCharToMultiByte(UCS2L->UTF8) error: no = %d",
     WBSUB_CONVERT_UCS2_OUT},
    {kUcs2ToSjis, kUcs2, kSjis, nullptr, "WideCharToMultiByte(UCS2L->SJIS) error: no = %d", WBSUB_CONVERT_UCS2_OUT},
    {kSjisToUtf8, kSjis, kUtf8, "Code conversion for SJIS -> UTF8", "MultiByteToWideChar(SJIS->UCS2L[->UTF8]) error: no = %d",
     WBSUB_CONVERT_SJIS_UTF8},
    {kSjisToUcs2, kSjis, kUcs2, "Code conversion for SJIS -> UCS2L", "MultiByteToWideChar(SJIS->UCS2L) error: no = %d",
     WBSUB_CONVERT_SJIS_UCS2},
};

int unit_of(const char* set) { return set == kUcs2 ? 2 : 1; }

struct Converted {
  std::string bytes;
  int32_t error = 0;      // system error number, 0 done
  bool replaced = false;  // a character became "_"
};

// One character of `set` at `at` (for skipping an unmappable one).
size_t character_size(const char* set, const unsigned char* at, size_t left) {
  if (set == kUcs2) {
    unsigned unit = at[0] | (at[1] << 8);
    return (unit >= 0xD800 && unit < 0xDC00 && left >= 4) ? 4 : 2;
  }
  size_t size = at[0] < 0x80 ? 1 : at[0] < 0xE0 ? 2 : at[0] < 0xF0 ? 3 : 4;
  return size > left ? left : size;
}

Converted convert(const ModeRule& rule, const char* in, size_t in_left) {
  Converted result;
  platform::os::CharsetConverter converter(rule.to, rule.from);
  if (!converter.valid()) {
    result.error = kInvalidSequence;
    return result;
  }
  std::vector<char> buffer(in_left * 4 + 16);
  while (in_left > 0) {
    char* out = buffer.data();
    size_t out_left = buffer.size();
    auto status = converter.convert(in, in_left, out, out_left);
    result.bytes.append(buffer.data(), out - buffer.data());
    if (status == platform::os::CharsetConverter::Status::kDone) break;
    if (status == platform::os::CharsetConverter::Status::kNoRoom) continue;
    if (rule.to == kSjis && status == platform::os::CharsetConverter::Status::kInvalid) {
      // iconv stops at a character it cannot write as well as at an invalid
      // one: find out which by converting the character alone to UTF-16.
      size_t size = character_size(rule.from, reinterpret_cast<const unsigned char*>(in), in_left);
      platform::os::CharsetConverter check(kUcs2, rule.from);
      if (!check.convert_all(std::string_view(in, size))) {
        result.error = kInvalidSequence;
        return result;
      }
      result.bytes.push_back('_');
      result.replaced = true;
      in += size;
      in_left -= size;
      converter.reset();
      continue;
    }
    result.error = kInvalidSequence;
    return result;
  }
  return result;
}

}  // namespace

int32_t WBSUB_CONVERT_CHARCODE(WBSUB_WORK_AREA* work, const void* input, int32_t input_length, void* output,
                               int32_t output_size, int32_t* out_length, int32_t mode, bool report) {
  if (input_length <= 0) {
    *out_length = input_length;
    if (report) WBSUB_TRACE(work, "WBSUB_CONVERT_CHARCODE end", 99);
    return 0;
  }
  if (report) WBSUB_TRACE(work, "WBSUB_CONVERT_CHARCODE start", 99);
  const ModeRule* rule = nullptr;
  for (const auto& candidate : kRules) {
    if (candidate.mode == mode) rule = &candidate;
  }
  int32_t converted = 0;
  int32_t code = 0;
  if (rule != nullptr) {
    code = rule->code;
    if (report && rule->start_line) WBSUB_TRACE(work, rule->start_line, 99);
    bool through_scratch = mode == kUtf8ToSjis || mode == kSjisToUtf8;
    if (through_scratch && input_length > output_size) {
      if (report) WBSUB_TRACE(work, "Output buffer size is too small", 99);
    } else {
      int from_unit = unit_of(rule->from), to_unit = unit_of(rule->to);
      Converted result = convert(*rule, static_cast<const char*>(input), size_t(input_length) * from_unit);
      if (result.error == 0 && result.bytes.size() > size_t(output_size) * to_unit) result.error = kNoRoom;
      if (result.error != 0) {
        char line[128];
        std::snprintf(line, sizeof line, rule->failure_line, result.error);
        // The second step of mode 3 has no line of its own.
        if (report && !(mode == kUtf8ToSjis && result.error == kNoRoom)) WBSUB_TRACE(work, line, 99);
      } else {
        std::memcpy(output, result.bytes.data(), result.bytes.size());
        converted = static_cast<int32_t>(result.bytes.size() / to_unit);
        if (result.replaced && mode == kUtf8ToSjis && report) report_code(work, WBSUB_CONVERT_UNMAPPED);
      }
    }
  }
  *out_length = converted;
  if (converted == 0) {
    if (report) {
      if (code != 0) work->WBSUB_RESULT = code;
      WBSUB_TRACE(work, "WBSUB_CONVERT_CHARCODE error end", 99);
    }
    return -1;
  }
  if (report) WBSUB_TRACE(work, "WBSUB_CONVERT_CHARCODE end", 99);
  return 0;
}

}  // namespace websub
