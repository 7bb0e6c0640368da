/*
 * Converts texts between ANSI and YMK by calling an open, a convert and a close routine through
 * pointers found in the PCB's table. Both directions share one helper and differ only in the table
 * indices and the size of the target buffer. The result carries either the text or the failed step
 * with its code, so a caller must test the text before using it. The remaining functions work on
 * the bytes alone and need no library.
 */
#include "runtime/core/text/maker_code_set.h"

#include <algorithm>
#include <vector>

namespace runcore {
namespace {

constexpr uint8_t kShiftOut = 0x28, kShiftOutAlternate = 0x38, kShiftIn = 0x29;

struct Direction {
  int open, convert, close;
};
constexpr Direction kToYmk{CONVERSION_TO_YMK_OPEN, CONVERSION_TO_YMK, CONVERSION_TO_YMK_CLOSE};
constexpr Direction kFromYmk{CONVERSION_FROM_YMK_OPEN, CONVERSION_FROM_YMK, CONVERSION_FROM_YMK_CLOSE};

YmkConversion failed(const char* step, int32_t code) { return {std::nullopt, step, code}; }

// Opens the direction with the program's form, converts, closes; a failed
// conversion still closes, so that the next round can open again.
YmkConversion convert(PCB* pcb, uint8_t code_set, const Direction& direction, std::string_view text,
                      size_t capacity) {
  const auto* table = static_cast<const CONVERSION_LIBRARY_TABLE*>(pcb->conversion_library_table);
  void* const* entries = table ? table->entries : nullptr;
  if (!entries || !entries[direction.open] || !entries[direction.convert] || !entries[direction.close]) {
    return failed("OPEN", -1);
  }
  auto open = reinterpret_cast<YmkOpenRoutine>(entries[direction.open]);
  auto conversion = reinterpret_cast<YmkConvertRoutine>(entries[direction.convert]);
  auto close = reinterpret_cast<YmkCloseRoutine>(entries[direction.close]);
  // Code set 8 opens with 1 and 24 with 0; the mask drops the upper three bits, so 0x88 counts as
  // 8.
  int32_t kind = (code_set & 0x1F) == CODE_SET_MAKER ? 1 : 0;
  if (int32_t code = open(kind, 0); code != 0) return failed("OPEN", code);
  std::vector<char> target(capacity);
  int32_t produced = 0;
  int32_t code = conversion(text.data(), static_cast<int32_t>(text.size()), target.data(),
                            static_cast<int32_t>(target.size()), &produced);
  if (code != 0) {
    // The conversion's code is the one reported; what this close returns is dropped.
    close();
    return failed("CONV", code);
  }
  // A text already converted is given up when the close fails.
  if (int32_t closed = close(); closed != 0) return failed("CLOSE", closed);
  // The count the library reports is held between 0 and the capacity, so the copy below stays
  // inside the buffer.
  size_t length = produced < 0 ? 0 : std::min(static_cast<size_t>(produced), target.size());
  return {std::string(target.data(), length), nullptr, 0};
}

bool is_lead(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool is_second(uint8_t byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

}  // namespace

bool is_maker_code_set(uint8_t code_set) {
  uint8_t code = code_set & 0x1F;
  return code == CODE_SET_MAKER || code == CODE_SET_MAKER_LATIN;
}

std::string upper_case_single_bytes(std::string_view ansi) {
  std::string text(ansi);
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<uint8_t>(text[i]);
    if (is_lead(byte) && i + 1 < text.size() && is_second(static_cast<uint8_t>(text[i + 1]))) {
      ++i;
    } else if (byte >= 'a' && byte <= 'z') {
      text[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return text;
}

std::string cut_ymk_text(std::string_view ymk, size_t limit) {
  std::string out;
  bool double_bytes = false;
  for (size_t i = 0; i < ymk.size();) {
    auto byte = static_cast<uint8_t>(ymk[i]);
    bool opens = !double_bytes && (byte == kShiftOut || byte == kShiftOutAlternate);
    bool closes = double_bytes && byte == kShiftIn;
    // A shift-out byte met inside an open run counts as one byte, and the run goes on.
    bool shift = opens || closes || byte == kShiftOut || byte == kShiftOutAlternate;
    size_t unit = double_bytes && !shift ? 2 : 1;
    // Room is kept for the shift-in that closes a run still open after it.
    size_t closing = (double_bytes && !closes) || opens ? 1 : 0;
    // With limit 7 and `AB`, a shift-out and two pairs, the first pair needs 3+2+1 = 6 and goes
    // in, the second 5+2+1 = 8 and does not; the shift-in then makes 6 bytes.
    if (out.size() + unit + closing > limit || i + unit > ymk.size()) break;
    out.append(ymk.substr(i, unit));
    i += unit;
    if (opens) double_bytes = true;
    if (closes) double_bytes = false;
  }
  if (double_bytes) out += static_cast<char>(kShiftIn);
  return out;
}

YmkConversion ansi_to_ymk(PCB* pcb, uint8_t code_set, std::string_view ansi) {
  // Each double-byte run gains a shift-out and a shift-in byte.
  return convert(pcb, code_set, kToYmk, ansi, 2 * ansi.size() + 2);
}

YmkConversion ymk_to_ansi(PCB* pcb, uint8_t code_set, std::string_view ymk) {
  // The extra byte gives even an empty text a target buffer.
  return convert(pcb, code_set, kFromYmk, ymk, ymk.size() + 1);
}

}  // namespace runcore
