#include "forms/barcode/linear/gs1_128.h"

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/check_characters.h"
#include "forms/barcode/linear/gs1_ai_table.h"

namespace barsymbols {

namespace {

constexpr uint8_t kMarkA = 103, kMarkB = 104, kMarkC = 105, kMarkAorB = 106;
constexpr uint8_t kCodeC = 99, kCodeB = 100, kCodeA = 101;

bool is_pair(uint8_t v) { return v <= 99; }
bool is_other_set_mark(uint8_t v) { return v == kMarkA || v == kMarkB || v == kMarkAorB; }

// A pair value as the two digit values it stands for ("0" is 16 in sets A
// and B).
void split_pair(uint8_t pair, uint8_t& high, uint8_t& low) {
  high = uint8_t(pair / 10 + 16);
  low = uint8_t(pair % 10 + 16);
}

// The characters the last value stands for leave the text: one in set A or
// B, two in set C. The set is the one of the last change value before it,
// or the start's.
void drop_last_value_text(Code128State& s) {
  uint8_t set = s.values[0];
  for (size_t i = s.values.size() - 1; i-- > 1;) {
    uint8_t v = s.values[i];
    if (v == kCodeC || v == kCodeB || v == kCodeA) {
      set = v == kCodeC ? kMarkC : v == kCodeB ? kMarkB : kMarkA;
      break;
    }
  }
  size_t drop = set == kMarkC ? 2 : 1;
  s.text.resize(s.text.size() > drop ? s.text.size() - drop : 0);
}

int gs1_check_step(Code128State& s, uint8_t last_data_byte) {
  if (s.flags & kFlagVerifyCheck) {
    if (s.values.size() < 2) return s.fail(kErrLength);
    int32_t check = CheckMod103(s.values.data(), int32_t(s.values.size()) - 1);
    if (check != s.values.back()) return s.fail(kErrCheckCharacter);
    s.check = check;
    drop_last_value_text(s);
  } else if (s.flags & kFlagAddCheck) {
    int32_t check = CheckMod103(s.values.data(), int32_t(s.values.size()));
    s.values.push_back(uint8_t(check));
    s.check = check;
  } else {
    s.check = last_data_byte;
    drop_last_value_text(s);
  }
  return 1;
}

}  // namespace

void Gs1CleanUp(std::vector<uint8_t>& m) {
  size_t n = m.size();
  uint8_t high = 0, low = 0;
  // At the start: Start C, (FNC1,) one pair, then another set.
  if (n >= 3 && m[0] == kMarkC) {
    size_t at = (m[1] == 102) ? 2 : 1;
    if (at + 1 < n && is_pair(m[at]) && is_other_set_mark(m[at + 1])) {
      uint8_t mark = m[at + 1];
      split_pair(m[at], high, low);
      m[0] = mark;
      m[at] = high;
      m[at + 1] = low;
    }
  }
  // Inside: a set C mark, one pair, another set's mark.
  for (size_t i = 2; i + 2 < n; ++i) {
    if (m[i] == kMarkC && is_pair(m[i + 1]) && is_other_set_mark(m[i + 2])) {
      split_pair(m[i + 1], high, low);
      m[i] = high;
      m[i + 1] = low;
    }
  }
  // At the end: a set C mark followed by the final pair alone.
  if (n >= 3 && m[n - 2] == kMarkC && is_pair(m[n - 1])) {
    split_pair(m[n - 1], high, low);
    m[n - 2] = high;
    m[n - 1] = low;
  }
}

std::vector<uint8_t> Gs1Finish(std::vector<uint8_t> marked) {
  Gs1CleanUp(marked);
  return Code128Finish(marked, AorB::kPreferB);
}

int Gs1Prepare(Code128State& s, const BarCodeRequest& r, bool second_generation) {
  s.flags = r.flags & (second_generation ? 0x9E9DB745u : 0x9E9DB245u);
  if (int32_t(r.length) <= 0) return s.fail(kErrLength);
  s.text.assign(r.data, r.length);
  s.text.reserve(2 * size_t(r.length) + 3);
  auto data = reinterpret_cast<const uint8_t*>(r.data);
  std::vector<uint8_t> marked = Code128Encode(data, int32_t(r.length));
  if (marked.empty()) return s.fail(kErrCharacter);
  s.values = Gs1Finish(std::move(marked));
  if (s.values.empty()) return s.fail(kErrCharacter);
  if (!s.take_options(r)) return 0;
  AiTable table = (!second_generation || (s.flags & kFlagGs1LegacyTable)) ? AiTable::kLegacy
                                                                          : AiTable::kCurrent;
  if (!gs1_check_step(s, data[r.length - 1])) return 0;
  // Data that matches no AI row is still drawn; its line is the data itself.
  FormatAiText(s.text, table, s.flags & kFlagGs1NoParentheses);
  KeepPrintable(s.text);
  return 1;
}

int Gs1Draw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection* c) {
  return Code128Run(dc, r, c, true, Gs1Prepare);
}

int Gs1Size(Hdc dc, BarCodeRequest* r, const BarWidthCorrection* c) {
  return Code128Run(dc, r, c, false, Gs1Prepare);
}

}  // namespace barsymbols
