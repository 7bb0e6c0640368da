// Message 400 and the small text routines of the loaded access methods.

#include "files/drivers/methods/method_reports.h"

#include <cstring>
#include <string_view>

namespace access_methods {
namespace {

constexpr uint32_t kUndefinedRequest = 1;
constexpr int kInsertLength = 48;

// The second-lowest hex digit picks the block type: 0x21 gives 0x20 and means an ACB, 0x31 gives
// 0x30 and means an RPL. Higher bits play no part.
bool names_acb(uint32_t code) { return (code & 0xF0) <= 0x20; }

const ACB* acb_of(const void* block, uint32_t code) {
  if (block == nullptr) return nullptr;
  return names_acb(code) ? static_cast<const ACB*>(block) : static_cast<const RPL*>(block)->acb;
}

// Copies without the NUL, so a piece never cuts off the text behind it.
void put(char* text, int at, const char* what) { std::memcpy(text + at, what, std::strlen(what)); }

// The digits follow storage order, so on a little-endian machine the value 0x21 reads 21000000.
void put_hex32(char* text, int at, uint32_t value) { writeHex(4, &value, text + at); }

}  // namespace

void writeHex(int count, const void* value, char* out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const uint8_t*>(value);
  for (int i = 0; i < count; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
}

void fatal_insert(char text[49], bool status_form, const void* block, uint32_t code) {
  // The pieces land at fixed columns that add up to 48: digits at 4, 27 and 40, the file kind at
  // 18. Blanks come first because "NONE" at column 4 fills only half of its eight places.
  std::memset(text, ' ', kInsertLength);
  text[kInsertLength] = '\0';
  put(text, 0, "SYS=");
  if (status_form && block != nullptr) {
    uint32_t error = names_acb(code) ? static_cast<uint32_t>(static_cast<const ACB*>(block)->result)
                                     : static_cast<uint32_t>(static_cast<const RPL*>(block)->result);
    put_hex32(text, 4, error);
  } else {
    put(text, 4, "NONE");
  }
  put(text, 12, ",FILE=");
  const ACB* acb = acb_of(block, code);
  bool unserved = !status_form && code == kUndefinedRequest;
  // An undefined request shows no file even when its block has an ACB, but only in the form
  // without a status.
  if (acb == nullptr || unserved) {
    put(text, 18, "NONE");
  } else {
    // A kind name not set yet shows blanks, so that the insert stays whole.
    for (int i = 0; i < 4; ++i) text[18 + i] = acb->reported_kind[i] == '\0' ? ' ' : acb->reported_kind[i];
  }
  put(text, 22, ",BLK=");
  // The field has room for 8 digits: the address's low 32 bits.
  put_hex32(text, 27, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)));
  put(text, 35, unserved ? ",REQ=" : ",ERR=");
  put_hex32(text, 40, code);
}

void report_fatal_text(PCB* pcb, const char* insert) {
  pcb->vector.QTR1MESS(pcb, 400, 1, 1, insert);
  pcb->vector.QTR1ABND(pcb, 0, 400);
  // The abnormal end does not return; should a replaced slot do so, the run
  // must still not go on with the block that was found wrong.
  __builtin_trap();
}

void reportFatalBlockError(uint32_t code, PCB* pcb, const void* block) {
  char text[49];
  fatal_insert(text, false, block, code);
  report_fatal_text(pcb, text);
}

void reportFatalBlockStatus(uint32_t code, PCB* pcb, const void* block) {
  char text[49];
  fatal_insert(text, true, block, code);
  report_fatal_text(pcb, text);
}

// n counts down at each comma outside quotes: in a,"b,c",d the second such comma is at position 7,
// as the one at 4 is quoted. An unclosed quote hides all commas after it.
int32_t findComma(const char* text, int32_t length, int32_t n) {
  if (text == nullptr || length <= 0 || n <= 0) return -1;
  bool quoted = false;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == ',' && !quoted && --n == 0) {
      return i;
    }
  }
  return -1;
}

int32_t cleanName(const char* text, int32_t length, char* output, int32_t* output_length) {
  if (text == nullptr || length <= 0) return -1;
  std::string_view name(text, static_cast<size_t>(length > kCleanNameLimit ? kCleanNameLimit : length));
  // A NUL ends the name early, whatever length the caller gave.
  name = name.substr(0, name.find('\0'));
  size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return -1;
  name.remove_prefix(first);
  size_t quotes = 0;
  for (char c : name) quotes += c == '"' ? 1 : 0;
  // With an odd number of quotes one is still open, so the trailing blanks count as quoted and
  // stay. The search finds a character here, since the name now starts with a nonblank.
  if (quotes % 2 == 0) name = name.substr(0, name.find_last_not_of(' ') + 1);
  int32_t written = 0;
  for (char c : name) {
    // A name made only of quotes, such as "", ends up with length 0 and still answers 0, so
    // callers must check the length too.
    if (c != '"') output[written++] = c;
  }
  output[written] = '\0';
  *output_length = written;
  return 0;
}

}  // namespace access_methods
