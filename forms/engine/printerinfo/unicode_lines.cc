// UNICODEN and UNICODEW lines: code points and ranges made narrow or wide
// in the width tables the table builds for the character-width services.
// A basic-plane code sets its bit in the override mask (the code has a
// width of its own) and sets or clears its bit in the override value (wide);
// a supplementary code sets or clears its bit in the plane's bitmap.
#include <cstring>
#include <optional>
#include <string>

#include "forms/engine/printerinfo/file_loading.h"

namespace printerinfo {
namespace {

constexpr uint32_t kHighestPlane = 16;
constexpr char kFontPart[] = "FONT=";

struct CodePoint {
  bool supplementary;
  uint32_t plane;   // 0 for the basic plane
  uint32_t code;    // within the plane
};

// Code k is bit 0x80 >> (k % 8) of byte k / 8.
void put_bit(uint8_t* bitmap, uint32_t code, bool on) {
  const auto bit = static_cast<uint8_t>(0x80u >> (code % 8));
  bitmap[code / 8] = static_cast<uint8_t>(on ? bitmap[code / 8] | bit : bitmap[code / 8] & ~bit);
}

// The bits of codes first to last (at most 0xFFFF), whole bytes at a time.
void put_bits(uint8_t* bitmap, uint32_t first, uint32_t last, bool on) {
  uint32_t code = first;
  for (; code <= last && code % 8 != 0; ++code) put_bit(bitmap, code, on);
  if (code > last) return;
  const uint32_t whole = (last + 1 - code) / 8;
  std::memset(bitmap + code / 8, on ? 0xFF : 0x00, whole);
  for (code += whole * 8; code <= last; ++code) put_bit(bitmap, code, on);
}

std::optional<uint32_t> hex_number(std::string_view digits) {
  uint32_t value = 0;
  for (char c : digits) {
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

// 4 digits: a basic-plane code; 5 to 8: a supplementary one, whose digits
// without leading zeros must be 5 or 6: the plane, then 4 for the code.
std::optional<CodePoint> code_point(std::string_view digits) {
  if (digits.size() < 4 || digits.size() > 8) return std::nullopt;
  const auto value = hex_number(digits);
  if (!value) return std::nullopt;
  if (digits.size() == 4) return CodePoint{false, 0, *value};
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() != 5 && digits.size() != 6) return std::nullopt;
  return CodePoint{true, *value >> 16, *value & 0xFFFF};
}

uint32_t width_error_out_code(uint32_t error) {
  if (error == printplatform::kUniNoMemory) return kOutNoMemory;
  if (error == printplatform::kUniFacesFull) return kOutNoKeyword;
  return kOutNoAnswer;
}

class UnicodeLine {
 public:
  UnicodeLine(PrintInfTbl* table, bool wide, std::string face) : table_(table), wide_(wide), face_(std::move(face)) {}

  // The basic-plane override of the line's font; null with the out-code.
  ZqUniOverride* basic_override(int32_t* out_code) {
    uint32_t error = 0;
    void* found = ExZqUniInfoTblCtl(face_.empty() ? 1 : 2, table_->width_info, face_.c_str(), &error);
    if (found == nullptr) *out_code = static_cast<int32_t>(width_error_out_code(error));
    return static_cast<ZqUniOverride*>(found);
  }

  void mark_basic(ZqUniOverride* area, uint32_t first, uint32_t last) {
    put_bits(area->mask, first, last, true);
    put_bits(area->value, first, last, wide_);
  }

  // 0, or the out-code that ends the line.
  int32_t mark_supplementary(const CodePoint& first, const CodePoint& last) {
    if (first.plane > kHighestPlane || last.plane > kHighestPlane) return kOutOk;  // no such plane
    if (first.plane > last.plane || (first.plane == last.plane && first.code > last.code)) return kOutOk;
    uint32_t error = 0;
    if (table_->supplementary_info == nullptr) {
      table_->supplementary_info =
          static_cast<ZqUniSuppleInfo*>(ExZqUniSuppleInfoTblCtl(0, nullptr, nullptr, 0, 0, &error));
      if (table_->supplementary_info == nullptr) return kOutNoMemory;
    }
    for (uint32_t plane = first.plane; plane <= last.plane; ++plane) {
      // Widening a plane without a bitmap changes nothing: such a plane is
      // double width throughout, so a wide line only looks its bitmap up.
      auto* bitmap = static_cast<uint8_t*>(ExZqUniSuppleInfoTblCtl(
          face_.empty() ? 1 : 2, table_->supplementary_info, face_.c_str(), static_cast<int32_t>(plane),
          wide_ ? 1 : 0, &error));
      if (bitmap == nullptr) {
        if (error != 0) return static_cast<int32_t>(width_error_out_code(error));
        continue;
      }
      const uint32_t low = plane == first.plane ? first.code : 0;
      const uint32_t high = plane == last.plane ? last.code : 0xFFFF;
      put_bits(bitmap, low, high, wide_);
    }
    return kOutOk;
  }

 private:
  PrintInfTbl* table_;
  bool wide_;
  std::string face_;
};

}  // namespace

int32_t pinf_unicode_line(PrintInfTbl* table, bool wide, std::string_view rest) {
  uint32_t error = 0;
  if (table->width_info == nullptr) {
    table->width_info = static_cast<ZqUniInfo*>(ExZqUniInfoTblCtl(0, nullptr, nullptr, &error));
    if (table->width_info == nullptr) return kOutNoMemory;
  }
  std::string face;
  if (rest.substr(0, sizeof kFontPart - 1) == kFontPart) {
    rest.remove_prefix(sizeof kFontPart - 1);
    if (rest.empty() || rest.front() != '"') return kOutOk;
    rest.remove_prefix(1);
    const size_t close = rest.find('"');
    if (close == std::string_view::npos) return kOutOk;
    face.assign(rest.substr(0, close));
    rest.remove_prefix(close + 1);
    if (rest.empty() || rest.front() != ';') return kOutOk;
    rest.remove_prefix(1);
  }
  UnicodeLine line(table, wide, face);
  int32_t out = kOutOk;
  ZqUniOverride* basic = line.basic_override(&out);
  if (basic == nullptr) return out;
  rest = rest.substr(0, rest.find_first_of(" \r\n"));
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view element = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const size_t minus = element.find('-');
    const auto first = code_point(element.substr(0, minus));
    const auto last = minus == std::string_view::npos ? first : code_point(element.substr(minus + 1));
    if (!first || !last) break;  // a malformed element ends the line
    if (first->supplementary != last->supplementary) continue;
    if (!first->supplementary) {
      line.mark_basic(basic, first->code, last->code);
      continue;
    }
    if (const int32_t failed = line.mark_supplementary(*first, *last); failed != kOutOk) return failed;
  }
  return kOutOk;
}

void pinf_free_width_tables(PrintInfTbl* table) {
  ExZqUniInfoTblDel(table->width_info);
  ExZqUniSuppleInfoTblDel(table->supplementary_info);
  table->width_info = nullptr;
  table->supplementary_info = nullptr;
}

}  // namespace printerinfo
