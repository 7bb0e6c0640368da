// The file name an OPEN hands to the user's handler, resolved by the ACB's
// name kind: an option's value, a literal given by its length, the ASSIGN
// literal or a data item. ASSIGN texts name the file before their first
// comma outside double quotes; the rest of the text selects the file system
// and the handler (bindHandler).

#include <algorithm>
#include <cstring>
#include <string>

#include "files/drivers/handler/access/handler_access.h"

namespace handlerdrivers {
namespace {

constexpr uint32_t kUndefinedNameKind = 0x18;
constexpr uint8_t kConsoleMarker = 0xFF;
constexpr uint8_t kLiteralMarker = 0xFD;

// Standard streams of a kind-0 name (the name kind's high nibble).
struct Console {
  uint8_t kind;
  int32_t name_length;
};
constexpr Console kConsoles[] = {{ACB_TYPE_SSIN, 5}, {ACB_TYPE_SSOT, 6}, {ACB_TYPE_SSER, 6}};

// The name before the first comma outside double quotes, cleaned, into the
// resolved-name buffer; its length, or 0 for an empty name.
int32_t store_cut_name(HandlerCallBlock* call, const char* text, int32_t length) {
  int32_t comma = findComma(text, length, 1);
  if (comma >= 0) length = comma;
  char cleaned[kCleanNameLimit + 1];
  int32_t cleaned_length = 0;
  if (cleanName(text, length, cleaned, &cleaned_length) != 0) return 0;
  std::memcpy(call->name, cleaned, static_cast<size_t>(cleaned_length) + 1);
  return cleaned_length;
}

std::string_view acb_name(const ACB* acb) {
  if (acb->assign_text == nullptr || acb->assign_length <= 0) return {};
  return {acb->assign_text, static_cast<size_t>(acb->assign_length)};
}

// A data item: the first word after leading blanks and NULs.
int32_t store_data_item_name(ACB* acb, HandlerCallBlock* call) {
  const char* text = acb->assign_text;
  int32_t length = text != nullptr ? std::max<int32_t>(acb->assign_length, 0) : 0;
  int32_t start = 0;
  while (start < length && (text[start] == ' ' || text[start] == '\0')) ++start;
  int32_t end = start;
  while (end < length && text[end] != ' ') ++end;
  int32_t word = end - start;
  if (word == 0) return 0;
  if (word <= HANDLER_NAME_BYTES) return store_cut_name(call, text + start, word);
  // A longer word keeps its last characters in the buffer; the ACB names the
  // word in the data item itself.
  std::memcpy(call->name, text + end - HANDLER_NAME_BYTES, HANDLER_NAME_BYTES);
  call->name[HANDLER_NAME_BYTES] = '\0';
  acb->resolved_name = text + start;
  acb->prepared_length = static_cast<uint16_t>(word);
  return -word;
}

}  // namespace

bool resolve_file_name(PCB* pcb, ACB* acb) {
  HandlerCallBlock* call = call_block(acb);
  uint8_t kind = acb->name_source & 0x0F;
  uint8_t console = acb->name_source >> 4;
  int32_t length = 0;
  call->name[0] = '\0';
  switch (kind) {
    case 0:
      if (console >= 1 && console <= 3) {
        const Console& stream = kConsoles[console - 1];
        acb->served_type = stream.kind;
        call->console_marker = kConsoleMarker;
        acb->state = kStateConsole;
        call->raw_name = acb->own_name;
        if (acb->own_name != nullptr) length = store_cut_name(call, acb->own_name, stream.name_length);
      } else {
        char value[HANDLER_NAME_BYTES + 1];
        int32_t got = read_option(pcb, acb_name(acb), value, HANDLER_NAME_BYTES);
        if (got > 0) length = store_cut_name(call, value, got);
      }
      break;
    case 1:
      length = acb->own_name != nullptr ? acb->own_name_length : 0;
      if (length > 0) std::memcpy(call->name, acb->own_name, static_cast<size_t>(length));
      call->name[length] = '\0';
      call->console_marker = kLiteralMarker;
      break;
    case 3:
      if (acb->assign_text != nullptr) length = store_cut_name(call, acb->assign_text, acb->assign_length);
      break;
    case 4:
      length = store_data_item_name(acb, call);
      if (length < 0) return true;
      break;
    default:
      reportFatalBlockError(kUndefinedNameKind, pcb, acb);
  }
  call->resolved_name = call->name;
  acb->resolved_name = call->name;
  acb->prepared_length = static_cast<uint16_t>(length);
  if (length == 0) {
    acb->result = kNoName;
    return false;
  }
  return true;
}

int32_t read_option(PCB* pcb, std::string_view name, char* value, int32_t capacity, int32_t extra) {
  std::string key(name.substr(0, name.find('\0')));
  if (key.empty()) return -1;
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, key.c_str(), value, static_cast<int32_t>(key.size() + 1),
                                        capacity, OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, extra);
  return length < 0 ? -1 : std::min(length, capacity);
}

}  // namespace handlerdrivers
