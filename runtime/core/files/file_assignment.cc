// File-assignment values (QTR1EVAL): the runtime option named after a
// standard file's assignment name gives the file's path and keywords
// ("PATH,MOD,NOLIMIT"), recorded in the file's ACB before it is opened. For
// a file that is extended or read, the encoding mark of the existing file is
// recorded too.

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/text/maker_code_set.h"
#include "files/drivers/access_method_blocks.h"

namespace runcore {
namespace {

constexpr size_t kNameUnits = 51;
constexpr int32_t kValueBytes = 4138;
constexpr size_t kValueUtf8Bytes = 2069;
// The path area of the ACB's name block holds 1,024 units and a terminator.
constexpr size_t kPathUnits = sizeof(AcbControlArea::name) / sizeof(char16_t) - 1;

enum Kind : int32_t { kOutput = 0, kCount = 1, kInput = 2 };
constexpr int32_t kNotAssigned = -1;
constexpr int32_t kInvalid = -2;

// The value's fields: commas inside double quotes belong to the field.
std::vector<std::string_view> split_fields(std::string_view value) {
  std::vector<std::string_view> fields;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || (value[i] == ',' && !quoted)) {
      fields.push_back(value.substr(start, i - start));
      start = i + 1;
    } else if (value[i] == '"') {
      quoted = !quoted;
    }
  }
  return fields;
}

uint8_t keyword_flag(std::string_view field) {
  if (field == "DUMMY") return ACB_KEYWORD_DUMMY;
  if (field == "NOLIMIT") return ACB_KEYWORD_NOLIMIT;
  if (field == "MOD") return ACB_KEYWORD_MOD;
  return 0;
}

// Whether the keyword fields fit the rules of the file's kind; the flags
// they set are added to `flags`.
bool keywords_fit(int32_t kind, const std::vector<std::string_view>& fields, uint8_t& flags) {
  for (size_t i = 1; i < fields.size(); ++i) {
    uint8_t flag = keyword_flag(fields[i]);
    bool fits = false;
    switch (kind) {
      case kOutput: fits = flag != 0 && (flags & flag) == 0; break;
      case kCount: fits = (i == 1 && flag == ACB_KEYWORD_MOD) || (i == 2 && flag == ACB_KEYWORD_NOLIMIT); break;
      case kInput: fits = i == 1 && flag == ACB_KEYWORD_DUMMY; break;
    }
    if (!fits) return false;
    flags |= flag;
  }
  return true;
}

// Stores the path in the name block; false when it is not valid UTF-8 or
// does not fit the block's path area.
bool record_path(ACB* acb, std::string_view path) {
  AcbControlArea* area = acb->control != nullptr ? acb->control : &acb->control_area;
  acb->control = area;
  auto wide = platform::os::utf8_to_utf16(path);
  if (!wide || wide->size() > kPathUnits) return false;
  std::memcpy(area->name, wide->data(), wide->size() * sizeof(char16_t));
  area->name[wide->size()] = u'\0';
  area->prepared_name = area->name;
  acb->prepared_length = static_cast<uint16_t>(wide->size() * sizeof(char16_t));
  return true;
}

// The encoding mark at the start of an existing file; 0 when the file
// cannot be opened.
uint8_t probe_encoding(std::string_view path) {
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  using namespace platform::os;
  FileHandle file = file_open(native_path(path), kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  if (file == kInvalidFile) return 0;
  std::array<unsigned char, 3> head{};
  uint32_t got = 0;
  if (!file_read(file, head.data(), 3, &got)) got = 0;
  file_close(file);
  if (got < 2) return ACB_ENCODING_NO_MARK;
  if (got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) return ACB_ENCODING_UTF8;
  if (head[0] == 0xFF && head[1] == 0xFE) return ACB_ENCODING_UTF16LE;
  if (head[0] == 0xFE && head[1] == 0xFF) return ACB_ENCODING_UTF16BE;
  return ACB_ENCODING_NO_MARK;
}

int32_t evaluate(RCB* rcb, int32_t kind, ACB* acb) {
  PCB* pcb = rcb->pcb;
  if (kind != kOutput && kind != kCount && kind != kInput) return kInvalid;
  std::string_view ansi_name(acb->assign_text, acb->assign_text == nullptr ? 0 : static_cast<size_t>(std::max<int16_t>(acb->assign_length, 0)));
  auto name = platform::os::ansi_to_utf16(ansi_name);
  if (!name || name->empty() || name->size() > kNameUnits) return kNotAssigned;
  auto wide_value = read_wide_option(pcb, *name, kValueBytes, OPTION_EXTRA_KEEP_QUOTES);
  if (!wide_value) return kNotAssigned;
  auto utf8_value = platform::os::utf16_to_utf8(*wide_value);
  if (!utf8_value) return kNotAssigned;
  std::string value(utf8_prefix(*utf8_value, kValueUtf8Bytes));

  acb->assign_keywords = 0;
  auto fields = split_fields(value);
  std::string_view path = fields[0];
  uint8_t flags = 0;
  bool valid = keywords_fit(kind, fields, flags);
  // The COUNT listing needs a path; the other files record an empty one.
  if (valid) valid = !(path.empty() && kind == kCount) && record_path(acb, path);
  bool dummy = (flags & ACB_KEYWORD_DUMMY) != 0;
  if (valid && !dummy && path.empty()) valid = false;
  if (!valid) {
    acb->assign_keywords = 0;
    return kInvalid;
  }
  acb->assign_keywords = flags;
  if (dummy) {
    acb->access_flags |= ACB_ACCESS_DUMMY;
  } else {
    if (flags & ACB_KEYWORD_NOLIMIT) acb->access_flags |= ACB_ACCESS_NO_LIMIT;
    if (flags & ACB_KEYWORD_MOD) acb->options_2 |= ACB_OPT2_EXTEND;
  }

  acb->text_options &= 0x0F;
  uint8_t code_set = run_unit_code_set(rcb);
  if (code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN) return 0;
  // A dummy file has nothing behind it to probe.
  // The COUNT listing is also extended by its caller's open words alone.
  bool extended = (flags & ACB_KEYWORD_MOD) != 0 || (kind == kCount && (acb->options_2 & ACB_OPT2_EXTEND) != 0);
  bool probe = !dummy && (kind == kInput || extended);
  if (probe) acb->text_options |= probe_encoding(path);
  return 0;
}

}  // namespace
}  // namespace runcore

int32_t QTR1EVAL(RCB* rcb, int32_t kind, ACB* acb) { return runcore::evaluate(rcb, kind, acb); }
