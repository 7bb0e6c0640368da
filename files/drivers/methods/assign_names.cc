// The file name an OPEN of a loaded access method hands to its library,
// resolved by the ACB's assignment kind: a runtime option named by the file identifier (0), the
// literal (1), or a data name (3, 4), converted from the program's code set
// to the ANSI code page first. An ASSIGN value names the file before its
// first comma outside double quotes. Names longer than the 1,024-character
// name buffer are refused (0x7F05), never cut to another file's name.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "files/drivers/file_work_area.h"
#include "files/drivers/access_method_blocks.h"
#include "files/drivers/methods/assign_names.h"
#include "files/drivers/methods/loaded_method.h"
#include "files/drivers/methods/method_reports.h"
#include "files/drivers/methods/program_names.h"
#include "platform/os/codepages/code_page.h"

namespace access_methods {
namespace {

constexpr int32_t kOptionBuffer = kAssignNameCharacters + 1;
constexpr size_t kUnicodeArea = 512;  // UTF-16 units of a converted data name

struct Converted {
  std::string text;
  int32_t failure = 0;  // 0, or the feedback of a failed conversion
};

std::string_view data_name(const ACB* acb) {
  if (acb->assign_text == nullptr || acb->assign_length <= 0) return {};
  return {acb->assign_text, static_cast<size_t>(acb->assign_length)};
}

bool ymk_code_set(uint8_t code_set) { return code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN; }

void keep_detail(const NameTarget& target, ACB* acb, std::string_view text) {
  if (acb->file != nullptr) set_file_text(target.texts, acb->file, text);
}

// "CNVER=" and the answer's 4 bytes as hexadecimal digits in memory order.
Converted ymk_failure(const NameTarget& t, ACB* acb, int32_t answer) {
  char text[15] = "CNVER=";
  writeHex(4, &answer, text + 6);
  keep_detail(t, acb, std::string_view(text, 14));
  return {{}, AMC_CONVERSION};
}

// "CNVER=0X" and the error value in hexadecimal without leading zeros.
Converted unicode_failure(const NameTarget& t, ACB* acb, int32_t error) {
  char text[20];
  int length = std::snprintf(text, sizeof text, "CNVER=0X%X", static_cast<uint32_t>(error));
  keep_detail(t, acb, std::string_view(text, static_cast<size_t>(length)));
  return {{}, AMC_CONVERSION};
}

// The runtime's conversion from the maker's EBCDIC-type code set to ANSI.
Converted from_ymk(PCB* pcb, const NameTarget& t, ACB* acb, uint8_t code_set, std::string_view text) {
  std::string out;
  if (int32_t answer = ymk_to_ansi(pcb, code_set, text, &out); answer != 0) return ymk_failure(t, acb, answer);
  return {out, 0};
}

// UTF-8 to UTF-16 with the runtime, then to the ANSI code page; a character
// without an ANSI form fails (-1) rather than opening a file named with "_".
Converted from_utf8(PCB* pcb, const NameTarget& t, ACB* acb, std::string_view text) {
  std::u16string wide(kUnicodeArea, u' ');
  int32_t count = static_cast<int32_t>(kUnicodeArea);
  if (int32_t answer = pcb->vector.QTR0MBWC(pcb, text.data(), static_cast<int32_t>(text.size()), wide.data(), &count);
      answer != 0) {
    return unicode_failure(t, acb, answer);
  }
  wide.resize(static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(kUnicodeArea))));
  std::optional<std::string> ansi = platform::os::utf16_to_ansi(wide);
  if (!ansi) return unicode_failure(t, acb, -1);
  return {*ansi, 0};
}

// The data name in ANSI, by the calling program's code set.
Converted program_text(PCB* pcb, const NameTarget& t, ACB* acb, uint8_t code_set, std::string_view text) {
  if (ymk_code_set(code_set)) return from_ymk(pcb, t, acb, code_set, text);
  if (code_set == CODE_SET_UNICODE) return from_utf8(pcb, t, acb, text);
  return {std::string(text), 0};
}

// The calling program's code set, or -1 without a calling program.
int32_t calling_code_set(PCB* pcb, RCB* rcb) {
  PROGRAM_CONTROL_AREA* area = nullptr;
  if (rcb == nullptr) return -1;
  pcb->vector.QTR0RTNA(rcb, &area);
  if (area == nullptr) return -1;
  return area->code_set & 0x1F;
}

int32_t store(const NameTarget& t, ACB* acb, const char* name, int32_t length, const char* source) {
  *t.name_text = source;
  acb->resolved_name = t.name;
  acb->prepared_length = static_cast<uint16_t>(length > 0 ? length : 0);
  if (length <= 0) {
    t.name[0] = '\0';
    acb->prepared_length = 0;
    return AMC_NOT_ASSIGNED;
  }
  if (name != t.name) std::memcpy(t.name, name, static_cast<size_t>(length));
  t.name[length] = '\0';
  return 0;
}

int32_t store_parsed(const NameTarget& t, ACB* acb, std::string_view text, const char* source) {
  char name[kAssignNameCharacters + 1];
  int32_t length = parse_assign_value(text.data(), static_cast<int32_t>(text.size()), name);
  return store(t, acb, name, length, source);
}

// The whole value of the runtime option the file identifier names: 0 and
// `value` (empty without an option, or for a value the buffer cannot hold
// whole), or the feedback of a failed conversion or -1 without a program.
int32_t option_value(PCB* pcb, RCB* rcb, const NameTarget& t, ACB* acb, std::string* value) {
  value->clear();
  int32_t code_set = calling_code_set(pcb, rcb);
  if (code_set < 0) return -1;
  std::string identifier(data_name(acb));
  if (ymk_code_set(static_cast<uint8_t>(code_set))) {
    Converted converted = from_ymk(pcb, t, acb, static_cast<uint8_t>(code_set), identifier);
    if (converted.failure != 0) return converted.failure;
    identifier = converted.text;
  }
  identifier = identifier.substr(0, identifier.find('\0'));
  if (identifier.empty()) return 0;
  char text[kOptionBuffer + 1];
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, identifier.c_str(), text,
                                        static_cast<int32_t>(identifier.size() + 1), kOptionBuffer,
                                        OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, OPTION_EXTRA_KEEP_QUOTES);
  if (length > 0 && length <= kOptionBuffer) value->assign(text, static_cast<size_t>(length));
  return 0;
}

int32_t resolve_option(PCB* pcb, RCB* rcb, const NameTarget& t, ACB* acb) {
  std::string value;
  if (int32_t failure = option_value(pcb, rcb, t, acb, &value); failure != 0) return failure;
  if (value.empty()) return store(t, acb, nullptr, 0, nullptr);
  return store_parsed(t, acb, value, nullptr);
}

// A member of a concatenation opens by its own name from the list,
// cleaned as a file's name is (its double quotes removed).
int32_t resolve_member(const NameTarget& t, ACB* acb) {
  char name[kAssignNameCharacters + 1];
  int32_t length = 0;
  if (acb->member_name_length > kAssignNameCharacters ||
      cleanName(acb->member_name, acb->member_name_length, name, &length) != 0) {
    length = 0;
  }
  return store(t, acb, name, length, acb->member_name);
}

int32_t resolve_data_name(PCB* pcb, RCB* rcb, const NameTarget& t, ACB* acb, bool first_word) {
  int32_t code_set = calling_code_set(pcb, rcb);
  if (code_set < 0) return -1;
  Converted converted = program_text(pcb, t, acb, static_cast<uint8_t>(code_set), data_name(acb));
  if (converted.failure != 0) return converted.failure;
  std::string_view text = converted.text;
  if (first_word) {
    size_t start = text.find_first_not_of(std::string_view(" \0", 2));
    if (start == std::string_view::npos) return store(t, acb, nullptr, 0, acb->assign_text);
    text.remove_prefix(start);
    // The data item's trailing blanks are not part of the value.
    size_t end = text.find_last_not_of(' ');
    text = text.substr(0, end + 1);
  }
  return store_parsed(t, acb, text, acb->assign_text);
}

// A standard stream (never asked by the ISAM drivers): the ACB's own name.
int32_t resolve_stream(const NameTarget& t, ACB* acb, uint8_t stream) {
  static constexpr uint8_t kKinds[] = {ACB_TYPE_SSIN, ACB_TYPE_SSOT, ACB_TYPE_SSER};
  acb->served_type = kKinds[stream - 1];
  *t.name_source = kNameSourceStream;
  acb->state |= kAcbStateStream;
  if (acb->own_name == nullptr) return store(t, acb, nullptr, 0, nullptr);
  return store_parsed(t, acb, std::string_view(acb->own_name, stream == 1 ? 5 : 6), acb->own_name);
}

}  // namespace

int32_t assign_option_value(PCB* pcb, RCB* rcb, ACB* acb, LockTexts* texts, std::string* value) {
  return option_value(pcb, rcb, NameTarget{nullptr, nullptr, nullptr, texts}, acb, value);
}

int32_t resolve_assign_name(PCB* pcb, RCB* rcb, ACB* acb, const NameTarget& t) {
  if (acb->member_name != nullptr) return resolve_member(t, acb);
  uint8_t kind = acb->name_source & 0x0F;
  uint8_t stream = acb->name_source >> 4;
  switch (kind) {
    case 0:
      if (stream >= 1 && stream <= 3) return resolve_stream(t, acb, stream);
      return resolve_option(pcb, rcb, t, acb);
    case 1: {
      *t.name_source = kNameSourceLiteral;
      int32_t length = acb->own_name != nullptr ? acb->own_name_length : 0;
      return store(t, acb, acb->own_name, length, acb->own_name);
    }
    case 3: return resolve_data_name(pcb, rcb, t, acb, false);
    case 4: return resolve_data_name(pcb, rcb, t, acb, true);
    default: reportFatalBlockError(fatal_codes::kUnknownNameKind, pcb, acb);
  }
}

int32_t parse_assign_value(const char* text, int32_t length, char* name) {
  if (text == nullptr || length <= 0) return 0;
  int32_t comma = findComma(text, length, 1);
  int32_t part = comma >= 0 ? comma : length;
  int32_t start = 0;
  while (start < part && text[start] == ' ') ++start;
  if (part - start > kAssignNameCharacters) return -1;
  int32_t cleaned = 0;
  if (cleanName(text + start, part - start, name, &cleaned) != 0) return 0;
  return cleaned;
}

}  // namespace access_methods
