/*
 * Turns a request's bytes into Code 128 symbol values, then into bar and space widths, and paints
 * or only measures the result. Code128Run drives it: the preparation step fills Code128State with
 * values and readable text, Code128LayOut picks the module width and builds the runs, the results
 * go back into the request, and painting comes last. Encoding takes two passes, since a character
 * that fits set A or B can be settled only by what follows: Code128Encode leaves set marks among
 * the values and Code128Finish resolves them. The check value has to be in place before layout,
 * which measures the finished value list.
 */
#include "forms/barcode/linear/code128.h"

#include <algorithm>
#include <array>
#include <new>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/check_characters.h"
#include "forms/barcode/frame/linear_drawing.h"
#include "forms/barcode/frame/linear_fit.h"
#include "forms/barcode/text/text_font.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace {

// The first three marks equal the start characters' values, so a resolved mark can go straight
// into the symbol. 106 has no entry in kWidths and must be resolved first.
constexpr uint8_t kMarkA = 103, kMarkB = 104, kMarkC = 105, kMarkAorB = 106;
// These meanings depend on the set in force: 99 is the digit pair 99 in set C, 100 is FNC4 in set
// B and 101 is FNC4 in set A.
constexpr uint8_t kCodeC = 99, kCodeB = 100, kCodeA = 101, kShift = 98;
constexpr uint8_t kValueFnc1 = 102, kValueFnc2 = 97, kValueFnc3 = 96;

// Element widths of the 106 characters, bar first, 11 modules each.
constexpr const char* kWidths[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};

// The stop pattern's elements, bar first: 13 modules.
constexpr const char kStopWidths[] = "2331112";

// No mark has the value 0, so the first character differs from the current set and gets a mark.
enum Class : uint8_t { kNone = 0 };

// Takes an int so that -1, used for no next character, fails this test and the next one.
bool set_a_only(int c) { return c >= 0 && c <= 0x1F; }
bool set_b_only(int c) { return c >= 0x60 && c <= 0x7F; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The set a mark-resolved A-or-B character takes, by the next set mark
// further on: Code 128 takes B only before a B mark, GS1-128 A only before
// an A mark.
uint8_t resolve_a_or_b(const std::vector<uint8_t>& marked, size_t from, AorB resolve) {
  for (size_t i = from; i < marked.size(); ++i) {
    uint8_t m = marked[i];
    // Data values stay below 103, so they cannot be taken for marks, and 106 is passed over. A set
    // C mark ends the search too and gives the preferred set, whatever follows it.
    if (m == kMarkA || m == kMarkB || m == kMarkC) {
      if (resolve == AorB::kPreferB) return m == kMarkA ? kMarkA : kMarkB;
      return m == kMarkB ? kMarkB : kMarkA;
    }
  }
  return resolve == AorB::kPreferB ? kMarkB : kMarkA;
}

}  // namespace

// "Ab12" gives 106 33 104 66 105 12, which Code128Finish turns into 104 33 66 99 12: start B, A,
// b, Code C, 12.
std::vector<uint8_t> Code128Encode(const uint8_t* data, int32_t length) {
  std::vector<uint8_t> out;
  out.reserve(2 * size_t(std::max(length, 0)) + 1);  // at most a mark and a value a character
  uint8_t current = kNone;
  int32_t i = 0;
  while (i < length) {
    uint8_t c = data[i];
    // FNC1 is 102 in all three sets, so it needs no switch. At the very start it opens set C.
    if (c == kFnc1) {
      if (current == kNone) {
        out.push_back(kMarkC);
        current = kMarkC;
      }
      out.push_back(kValueFnc1);
      ++i;
    } else if (c == kFnc2 || c == kFnc3) {
      // FNC2 and FNC3 exist in sets A and B only; in set C, 97 and 96 would be read as digit
      // pairs.
      if (current == kNone || current == kMarkC) {
        out.push_back(kMarkAorB);
        current = kMarkAorB;
      }
      out.push_back(c == kFnc2 ? kValueFnc2 : kValueFnc3);
      ++i;
    } else if (c == kFnc4) {
      // FNC4 has a different value in each set, so an open A-or-B choice must be settled here with
      // an explicit mark. The current set is kept if it can also carry the next character.
      int next = i + 1 < length ? data[i + 1] : -1;
      if (current == kMarkA && !set_b_only(next)) {
        out.push_back(101);
      } else if (current == kMarkB && !set_a_only(next)) {
        out.push_back(100);
      } else if (set_b_only(next)) {
        out.push_back(kMarkB);
        current = kMarkB;
        out.push_back(100);
      } else {
        out.push_back(kMarkA);
        current = kMarkA;
        out.push_back(101);
      }
      ++i;
      // The character after FNC4 is consumed here in the set just chosen, so a digit is not paired
      // into set C, which would part it from its FNC4. A byte above 0x7F is left to the next pass.
      if (next >= 0 && next <= 0x7F) {
        bool in_a = current == kMarkA || current == kMarkAorB;
        out.push_back(uint8_t(in_a && next <= 0x1F ? next + 64 : next - 32));
        ++i;
      }
    } else {
      uint8_t cls;
      if (is_digit(c) && i + 1 < length && is_digit(data[i + 1])) cls = kMarkC;
      else if (c >= 0x20 && c <= 0x5F) cls = kMarkAorB;
      else if (c <= 0x1F) cls = kMarkA;
      else if (c >= 0x60 && c <= 0x7F) cls = kMarkB;
      else return {};
      // Digits go to set C in pairs, and the odd one falls back to A or B: "123" gives 105 12 106
      // 19, finished as 105 12 101 19.
      if (cls != current) out.push_back(cls);
      current = cls;
      if (cls == kMarkC) {
        out.push_back(uint8_t((c - '0') * 10 + (data[i + 1] - '0')));
        i += 2;
      } else {
        // Set A puts control characters after the 64 shared ones: 0x0D becomes 77. From 0x20 up
        // the value is the code less 32, so 'a' becomes 65 in set B.
        out.push_back(uint8_t(cls == kMarkA ? c + 64 : c - 32));
        ++i;
      }
    }
  }
  return out;
}

std::vector<uint8_t> Code128Finish(const std::vector<uint8_t>& marked, AorB resolve) {
  std::vector<uint8_t> out;
  if (marked.empty()) return out;
  out.reserve(marked.size() + 1);
  uint8_t first = marked[0];
  if (first == kMarkAorB) first = resolve_a_or_b(marked, 1, resolve);
  if (first < kMarkA) first = kMarkA;  // data without a leading mark cannot occur
  out.push_back(first);  // Start A/B/C have the mark's value
  uint8_t current = first;
  for (size_t i = 1; i < marked.size(); ++i) {
    uint8_t v = marked[i];
    // An A-or-B mark met while in set A or B matches no branch and emits nothing, because 0x20 to
    // 0x5F have the same values in both sets.
    if (v < 103) {
      out.push_back(v);
    } else if (v == kMarkA) {
      if (current != kMarkA) out.push_back(kCodeA);
      current = kMarkA;
    } else if (v == kMarkB) {
      if (current != kMarkB) out.push_back(kCodeB);
      current = kMarkB;
    } else if (v == kMarkC) {
      if (current != kMarkC) out.push_back(kCodeC);
      current = kMarkC;
    } else if (v == kMarkAorB && current == kMarkC) {
      // Leaving set C needs a real switch, so the search ahead picks the set that may spare a
      // second one.
      current = resolve_a_or_b(marked, i + 1, resolve);
      out.push_back(current == kMarkB ? kCodeB : kCodeA);
    }
  }
  // A single character of the other set between two of one set becomes a
  // shift.
  std::vector<uint8_t> shifted;
  shifted.reserve(out.size());
  shifted.push_back(out[0]);
  uint8_t set = out[0];
  for (size_t i = 1; i < out.size(); ++i) {
    uint8_t v = out[i];
    // In set A, 100 66 101 becomes 98 66, one value shorter. A shift covers a single character, so
    // the tracked set stays as it was, and the return switch is skipped with it.
    if (v == kCodeB && set == kMarkA && i + 2 < out.size() && out[i + 2] == kCodeA) {
      shifted.push_back(kShift);
      shifted.push_back(out[i + 1]);
      i += 2;
    } else if (v == kCodeA && set == kMarkB && i + 2 < out.size() && out[i + 2] == kCodeB) {
      shifted.push_back(kShift);
      shifted.push_back(out[i + 1]);
      i += 2;
    } else {
      // In its own set 100 and 101 are FNC4 and 99 is data: no change then.
      if (v == kCodeC) set = kMarkC;
      else if (v == kCodeB) set = kMarkB;
      else if (v == kCodeA) set = kMarkA;
      shifted.push_back(v);
    }
  }
  return shifted;
}

namespace {

// The set in force after the last value: from the last Code A/B/C (or FNC4
// of that set) scanning backwards, else the start's set.
uint8_t set_at_end(const std::vector<uint8_t>& values) {
  uint8_t start = values[0];
  // The index stops at 1: the start value is no switch and is the answer when none is found.
  for (size_t i = values.size(); i-- > 1;) {
    uint8_t v = values[i];
    if (v == kCodeC) return kMarkC;
    if (v == kCodeB) return kMarkB;  // Code B, or FNC4 of set B
    if (v == kCodeA) return kMarkA;  // Code A, or FNC4 of set A
  }
  return start;
}

int check_step(Code128State& s) {
  // Verifying wins over adding: the last encoded value is taken as the check value and compared
  // with one computed from those before it, so a start and one more value are needed.
  if (s.flags & kFlagVerifyCheck) {
    if (s.values.size() < 2) return s.fail(kErrLength);
    int32_t check = CheckMod103(s.values.data(), int32_t(s.values.size()) - 1);
    if (check != s.values.back()) return s.fail(kErrCheckCharacter);
    s.check = check;
    return 1;
  }
  if (!(s.flags & kFlagAddCheck)) {
    s.check = 0;
    return 1;
  }
  int32_t check = CheckMod103(s.values.data(), int32_t(s.values.size()));
  // The set must be read before the check value is appended, since a check of 99 to 101 would look
  // like a switch.
  uint8_t set = set_at_end(s.values);
  s.values.push_back(uint8_t(check));
  s.check = check;
  if (s.flags & kFlagHideCheck) return 1;
  // The check is shown as the character it stands for in the closing set: 33 is 'A' in set A or B,
  // and 7 is "07" in set C. Values that are functions or switches there add no text.
  if (set == kMarkA) {
    if (check < 64) s.text.push_back(char(check + 32));
    else if (check < 96) s.text.push_back(char(check - 64));
  } else if (set == kMarkB) {
    if (check < 96) s.text.push_back(char(check + 32));
  } else if (check < 100) {
    s.text.push_back(char('0' + check / 10));
    s.text.push_back(char('0' + check % 10));
  }
  return 1;
}

}  // namespace

int Code128Prepare(Code128State& s, const BarCodeRequest& r, bool second_generation) {
  // The masks differ only in bit 10, the corrections flag, so it is dropped when there is no
  // correction table.
  s.flags = r.flags & (second_generation ? 0x9E9D9645u : 0x9E9D9245u);
  // With empty input refused here, an empty result from Code128Encode can only mean a byte it
  // cannot encode.
  if (int32_t(r.length) <= 0) return s.fail(kErrLength);
  s.text.assign(r.data, r.length);
  s.text.reserve(r.length + 3);
  std::vector<uint8_t> marked =
      Code128Encode(reinterpret_cast<const uint8_t*>(r.data), int32_t(r.length));
  if (marked.empty()) return s.fail(kErrCharacter);
  s.values = Code128Finish(marked);
  if (!s.take_options(r)) return 0;
  if (!check_step(s)) return 0;
  // Must follow the check step, which may append a control character or DEL. Only the text
  // shrinks; the symbol values are already built.
  KeepPrintable(s.text);
  return 1;
}

void KeepPrintable(std::string& text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) {
                              auto b = static_cast<uint8_t>(c);
                              return !(b >= 0x20 && b != 0x7F && b < 0x80);
                            }),
             text.end());
}

namespace {

// The characters' element widths as numbers, from the table of digits.
constexpr auto kElementWidths = [] {
  std::array<std::array<uint8_t, 6>, 106> out{};
  for (size_t v = 0; v < 106; ++v)
    for (size_t k = 0; k < 6; ++k) out[v][k] = uint8_t(kWidths[v][k] - '0');
  return out;
}();

}  // namespace

std::vector<uint8_t> Code128Elements(Code128State& s) {
  // Six elements a value and seven for the stop; the copying below is unchecked and relies on this
  // exact size.
  std::vector<uint8_t> elements(s.values.size() * 6 + 7);
  uint8_t* at = elements.data();
  for (uint8_t v : s.values) {
    if (v > 105) {
      s.fail(kErrCharacter);
      return {};
    }
    at = std::copy(kElementWidths[v].begin(), kElementWidths[v].end(), at);
  }
  for (const char* w = kStopWidths; *w != 0; ++w) *at++ = uint8_t(*w - '0');
  // The count, 6n + 7, is odd, so the list still starts and ends with a bar once reversed.
  if (s.rotation == 180 || s.rotation == 270) std::reverse(elements.begin(), elements.end());
  return elements;
}

// Six values, for instance, span 6 * 11 + 13 = 79 modules.
int32_t Code128ModuleCount(const std::vector<uint8_t>& elements) {
  int32_t n = 0;
  for (uint8_t e : elements) n += e;
  return n;
}

int Code128Runs(Code128State& s, const std::vector<uint8_t>& elements, int32_t m,
                const BarWidthCorrection* corrections, BarRunList& runs, int64_t* length) {
  bool correct = corrections != nullptr && (s.flags & kFlagCorrections);
  runs.clear();
  runs.reserve(elements.size());
  int64_t bars_length = 0;
  // Every character starts with a bar and ends with a space, and so does the
  // whole symbol read either way: elements alternate, bars at even places.
  for (size_t i = 0; i < elements.size(); ++i) {
    int32_t count = elements[i];
    // Computed in 64 bits so that a large module width is caught by the range test below instead
    // of overflowing.
    int64_t width = int64_t(count) * m;
    if (correct) width += i % 2 == 0 ? corrections->bar(count) : corrections->space(count);
    if (width > 0x7FFFFFFF) return s.fail(kErrLayout);
    // A negative correction can use up a narrow element entirely, which would merge its
    // neighbours.
    if (correct && width < 1) return s.fail(kErrParameter);
    runs.push_back(int32_t(width));
    bars_length += width;
  }
  *length = bars_length;
  return 1;
}

int Code128LayOut(Hdc dc, Code128State& s, SymbolLayout& l, BarRunList& runs,
                  const BarWidthCorrection* corrections) {
  int32_t q2 = s.minimum_quiet_pair(dc);
  std::vector<uint8_t> elements = Code128Elements(s);
  if (elements.empty()) return 0;
  int32_t n = Code128ModuleCount(elements);

  int32_t along = s.extent_along();
  int32_t across_extent = s.extent_across();
  int32_t m = s.module_width;
  if (!(s.flags & kFlagModuleWidth)) {
    if (along <= 0) return s.fail(kErrParameter);
    bool bars_only = s.flags & kFlagBarsOnly;
    // Without a given module width, the extent is shared among the bars and ten modules of quiet
    // zone a side: 400 units over 79 + 20 modules gives 4.
    m = std::max(1, bars_only ? along / n : along / (n + 20));
    // If those zones fall short of the required minimum, it is set aside first: with 100 needed,
    // (400 - 100) / 79 gives 3.
    if (m * 20 < q2 && !(bars_only && !(s.flags & kFlagQuietZonesCount)))
      m = std::max(1, (along - q2) / n);
  }
  s.module_width = m;
  l = SymbolLayout{};
  l.rotation = s.rotation;
  l.module_width = m;
  l.character_width = 11 * m;
  l.text_gap = s.text_gap;

  int64_t bars_length = 0;
  if (!Code128Runs(s, elements, m, corrections, runs, &bars_length)) return 0;
  // Half the 32-bit range, which leaves room for adding the quiet zones to the bars' length.
  if (bars_length > 0x3FFFFFFF) return s.fail(kErrLayout);
  s.bars_length = int32_t(bars_length);
  int32_t q = 10 * m;
  // Rounded up so that the pair is not one unit short: 101 gives 51 a side.
  if (2 * q < q2) q = (q2 + 1) / 2;
  s.quiet_zone = q;
  s.full_length = s.bars_length + 2 * q;

  int32_t chars = int32_t(s.text.size());
  if (s.flags & kFlagNoText) {
    l.text_gap = 0;
    s.text_gap = 0;
  } else if (chars > 0) {
    l.text_cell_width = s.bars_length / chars;
    l.text_pitch_gap = 0;
    s.text_height = TextHeightForWidth(l.text_cell_width);
    l.text_line_height = s.text_height + l.text_gap;
  } else {
    // Text was wanted but no printable character is left, so height is still set aside for it:
    // what a given bar height leaves over, or a quarter of the extent.
    s.text_height = (s.flags & kFlagBarHeight) ? across_extent - s.bar_height - l.text_gap
                                               : across_extent / 4;
  }
  return s.fit_and_place(l, l.text_cell_width + l.text_pitch_gap, 0, q, true);
}

void Code128WriteBack(BarCodeRequest& r, const Code128State& s) {
  s.write_common(r);
  r.element_ratio = 0;
  r.character_gap = 0;
  r.extension = 0;
}

int Code128Run(Hdc dc, BarCodeRequest* r, const BarWidthCorrection* corrections, bool draw,
               Code128PrepareStep prepare) {
  try {
    Code128State s;
    SymbolLayout layout;
    BarRunList runs;
    // Layout runs only if preparation succeeded, and a failure in either changes nothing in the
    // request here but its error.
    if (!prepare(s, *r, corrections != nullptr) ||
        !Code128LayOut(dc, s, layout, runs, corrections)) {
      r->error = s.error;
      return 0;
    }
    // Written back before painting, so the measurements reach the caller even if drawing then
    // fails.
    Code128WriteBack(*r, s);
    if (!draw) return 1;
    return s.draw(dc, runs, layout, s.text.data(), int32_t(s.text.size()), &r->error);
  } catch (const std::bad_alloc&) {
    r->error = kErrMemory;
    return 0;
  }
}

int Code128Draw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection* c) {
  return Code128Run(dc, r, c, true, Code128Prepare);
}

// Takes the same path as drawing up to the painting, so the sizes reported come from the same
// layout code.
int Code128Size(Hdc dc, BarCodeRequest* r, const BarWidthCorrection* c) {
  return Code128Run(dc, r, c, false, Code128Prepare);
}

}  // namespace barsymbols
