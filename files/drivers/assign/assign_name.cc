#include "files/drivers/assign/assign_name.h"

#include <algorithm>
#include <string_view>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/choice_report.h"
#include "files/drivers/file_control_block.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/windows_error.h"
#include "runtime/core/runcore.h"

namespace recdrivers {
namespace {

using platform::os::kErrorInsufficientBuffer;
using platform::os::kErrorNoUnicodeTranslation;

constexpr size_t kTextLimit = 1024;          // bytes of an ASSIGN text read
constexpr size_t kFileIdentifierUnits = 9;   // characters of a file-identifier
constexpr size_t kOptionValueUnits = 1024;   // when the option service gives no length
constexpr int32_t kOptionLengthOnly = OPTION_MODE_RUN_UNIT_LENGTH;

bool maker_code_set(uint8_t code_set) {
  uint8_t code = code_set & 0x1F;
  return code == CODE_SET_MAKER || code == CODE_SET_MAKER_LATIN;
}

// The program's ASSIGN text in ANSI: through the code-conversion service for
// programs of the maker's code set, else as it is. Nothing (with the
// service's error) when the conversion fails.
std::optional<std::string> ansi_text(PROGRAM_CONTROL_AREA* area, const FileControlBlock* file, uint32_t* error) {
  std::string_view text(file->assign_text, std::min<size_t>(file->assign_length, kTextLimit));
  if (!maker_code_set(area->code_set)) return std::string(text);
  const auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(area->pcb->conversion_library_table);
  void* const* entries = table ? table->entries : nullptr;
  if (!entries || !entries[CONVERSION_FROM_YMK_OPEN] || !entries[CONVERSION_FROM_YMK] ||
      !entries[CONVERSION_FROM_YMK_CLOSE]) {
    *error = static_cast<uint32_t>(-1);
    return std::nullopt;
  }
  auto open = reinterpret_cast<YmkOpenRoutine>(entries[CONVERSION_FROM_YMK_OPEN]);
  auto convert = reinterpret_cast<YmkConvertRoutine>(entries[CONVERSION_FROM_YMK]);
  auto close = reinterpret_cast<YmkCloseRoutine>(entries[CONVERSION_FROM_YMK_CLOSE]);
  int32_t result = open((area->code_set & 0x1F) == CODE_SET_MAKER ? 1 : 0, 0);
  if (result != 0) {
    *error = static_cast<uint32_t>(result);
    return std::nullopt;
  }
  std::string converted(kTextLimit, ' ');
  int32_t produced = 0;
  result = convert(text.data(), static_cast<int32_t>(text.size()), converted.data(),
                   static_cast<int32_t>(converted.size()), &produced);
  close();
  if (result != 0) {
    *error = static_cast<uint32_t>(result);
    return std::nullopt;
  }
  converted.resize(std::clamp<int32_t>(produced, 0, static_cast<int32_t>(kTextLimit)));
  return converted;
}

// The value of the runtime option a file-identifier names, in UTF-8.
std::optional<AssignValue> option_value(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, std::string_view name) {
  auto wide_name = platform::os::ansi_to_utf16(name);
  if (!wide_name || wide_name->size() > kFileIdentifierUnits) {
    report_name_not_converted(area, file, wide_name ? kErrorInsufficientBuffer : kErrorNoUnicodeTranslation);
    return std::nullopt;
  }
  PCB* pcb = area->pcb;
  auto name_bytes = static_cast<int32_t>(wide_name->size() * sizeof(char16_t));
  int32_t length = pcb->vector.QTR1AENW(pcb, OPTION_GET, wide_name->data(), nullptr, name_bytes, 0, kOptionLengthOnly,
                                        OPTION_EXTRA_KEEP_QUOTES);
  std::u16string value(length > 0 ? static_cast<size_t>(length) : kOptionValueUnits, u'\0');
  int32_t units = pcb->vector.QTR1AENW(pcb, OPTION_GET, wide_name->data(), value.data(), name_bytes,
                                       static_cast<int32_t>(value.size() * sizeof(char16_t)),
                                       OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, OPTION_EXTRA_KEEP_QUOTES);
  if (units < 0) {
    report_choice_failure(area, file, kResultNotAssigned, "NOT-ASSIGN");
    return std::nullopt;
  }
  value.resize(std::min(value.size(), static_cast<size_t>(units)));
  auto bytes = platform::os::utf16_to_utf8(value);
  if (!bytes) {
    report_name_not_converted(area, file, kErrorNoUnicodeTranslation);
    return std::nullopt;
  }
  bool pipe = is_pipe_name(*bytes);
  return AssignValue{std::move(*bytes), pipe};
}

}  // namespace

std::optional<AssignValue> assign_value(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  uint8_t kind = file->description->name_kind;
  uint32_t error = 0;
  auto text = ansi_text(area, file, &error);
  if (!text) {
    report_name_not_converted(area, file, error);
    return std::nullopt;
  }
  if (kind == kNameFileIdentifier) return option_value(area, file, *text);
  // Literal and data-name: leading blanks (and a data-name's NULs) are not
  // part of the name; trailing ones go with the option reading.
  size_t start = text->find_first_not_of(kind == kNameDataName ? std::string_view(" \0", 2) : " ");
  if (start == std::string::npos) {
    report_choice_failure(area, file, kResultNotAssigned, "NOT-ASSIGN");
    return std::nullopt;
  }
  return AssignValue{text->substr(start), false};
}

}  // namespace recdrivers
