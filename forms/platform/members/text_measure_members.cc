// Text measuring members on platform/gdi: the selected font's metrics, the
// widths of characters and the extent of a text, in the device context's
// logical units. ANSI members count bytes: a double-byte character has its
// width (and its running extent) at both of its bytes. Locked only on the
// legacy platform.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/members/device_context_of.h"
#include "forms/platform/members/font_records.h"
#include "forms/platform/members/text_units.h"
#include "platform/gdi/text_metrics.h"

using namespace printplatform;
using platform::gdi::DeviceContext;
using platform::gdi::Extent;

namespace {

constexpr uint32_t kFitMaxExtent = 0x00100000;  // GCP_MAXEXTENT

// Where each character of a text ends (running extents), per byte of ANSI
// text or per unit of UTF-16 text.
struct Measured {
  // The ends never fall from one entry to the next, because each width comes from logical_width,
  // which returns an absolute value. The binary search in fitting relies on this order.
  std::vector<int32_t> ends;
  int32_t height = 0;
};

// Both measuring paths get their widths and line height here. The outputs are assigned only once
// both queries have succeeded, and on failure the call error is already set, so callers just
// return their zero result.
bool measure_units(DeviceContext& c, std::u16string_view text, std::vector<int32_t>& unit_widths, int32_t& height) {
  auto widths = logical_unit_widths(c, text);
  TextMetricA metric;
  if (!widths || !text_metric_of(c, c, metric)) {
    set_call_error(kNotEnoughMemory);
    return false;
  }
  unit_widths = std::move(*widths);
  height = metric.height;
  return true;
}

// Measures the UTF-16 form but reports per byte. A single-byte character 5 wide followed by a
// double-byte one 10 wide gives ends {5, 15, 15}, so the result has exactly `count` entries
// whatever the number of UTF-16 units.
bool measure_ansi(DeviceContext& c, const char* text, int32_t count, Measured& out) {
  const AnsiText split = split_ansi(text, static_cast<size_t>(count));
  std::vector<int32_t> widths;
  if (!measure_units(c, split.utf16, widths, out.height)) return false;
  out.ends.assign(static_cast<size_t>(count), 0);
  int32_t end = 0;
  for (const AnsiCharacter& ch : split.characters) {
    // A character may convert to more than one unit, so all its units are added before the end is
    // stored at any of its bytes.
    for (uint32_t u = 0; u < ch.units; ++u) end += widths[ch.first_unit + u];
    for (uint32_t b = 0; b < ch.bytes; ++b) out.ends[ch.first_byte + b] = end;
  }
  return true;
}

// Here one entry stands for one UTF-16 unit, so a surrogate pair takes two entries, each with the
// width reported for that unit.
bool measure_wide(DeviceContext& c, const char16_t* text, int32_t count, Measured& out) {
  std::vector<int32_t> widths;
  if (!measure_units(c, std::u16string_view(text, static_cast<size_t>(count)), widths, out.height)) return false;
  out.ends.resize(widths.size());
  int32_t end = 0;
  for (size_t i = 0; i < widths.size(); ++i) out.ends[i] = end += widths[i];
  return true;
}

// The characters (bytes, units) whose ends lie within `most`.
int32_t fitting(const Measured& m, int32_t most) {
  // upper_bound finds the first end beyond `most`, so an end equal to `most` still fits. With ends
  // {5, 15, 15}, a limit of 10 gives 1 and a limit of 15 gives 3. Both bytes of a double-byte
  // character share one end, so the count never stops between them. A negative limit or an empty
  // text gives 0.
  return static_cast<int32_t>(std::upper_bound(m.ends.begin(), m.ends.end(), most) - m.ends.begin());
}

// Shared body of the two extent members, which differ only in the `measure` function passed in.
// The output pointers are each optional, and none is written unless the measuring has succeeded.
template <typename Char, typename Measure>
int32_t text_extent_ex(void* dc, const Char* text, int32_t count, int32_t most, int32_t* fit, int32_t* dx,
                       Extent* size, Measure measure) {
  return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
    Measured m;
    // The order matters: text_given must accept the pointer and count before `measure` reads the
    // text.
    if (!text_given(text, count) || !measure(c, text, count, m)) return 0;
    if (fit != nullptr) *fit = fitting(m, most);
    // Copies an end for every byte or unit, not just for those that fit, so `dx` needs room for
    // `count` entries even when `most` is small.
    if (dx != nullptr) std::copy(m.ends.begin(), m.ends.end(), dx);
    // An empty text has no last end to read, so its width is 0, while the height is still that of
    // the font.
    if (size != nullptr) *size = Extent{m.ends.empty() ? 0 : m.ends.back(), m.height};
    return 1;
  });
}

// Widths of the characters first..last; `text_of` gives one code's UTF-16
// text.
template <typename Text>
int32_t char_width_range(void* dc, uint32_t first, uint32_t last, int32_t* buffer, uint32_t highest, Text text_of) {
  return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
    // Besides refusing a missing buffer, this guards the loop below, which stops only on reaching
    // `last` and so needs first <= last. The cap also bounds how much text one call can build.
    if (buffer == nullptr || last < first || last > highest) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    std::u16string all;
    // Offsets into `all` where each code's units begin, with one closing entry at the end. Three
    // codes yielding 1, 2 and 1 units give {0, 1, 3, 4}, so code i owns the units from starts[i]
    // up to starts[i + 1].
    std::vector<uint32_t> starts;
    // The test sits at the end of the body because the range includes `last`; with first equal to
    // last the loop runs once.
    for (uint32_t code = first;; ++code) {
      starts.push_back(static_cast<uint32_t>(all.size()));
      all += text_of(code);
      if (code == last) break;
    }
    starts.push_back(static_cast<uint32_t>(all.size()));
    // All codes are measured in one call, which lets logical_unit_widths group neighbouring units
    // instead of querying the font for each code.
    auto widths = logical_unit_widths(c, all);
    if (!widths) {
      set_call_error(kNotEnoughMemory);
      return 0;
    }
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
      int32_t width = 0;
      for (uint32_t u = starts[i]; u < starts[i + 1]; ++u) width += (*widths)[u];
      // The buffer is indexed from 0, not from `first`, and needs last - first + 1 entries. It
      // stays untouched if measuring fails.
      buffer[i] = width;
    }
    return 1;
  });
}

// The callers' limit of 0xFFFF means the cast loses nothing. A surrogate code is measured as a
// lone unit.
std::u16string unit_text(uint32_t code) { return std::u16string(1, static_cast<char16_t>(code)); }

// Shared body of the two placement members. Without `results` it still measures the text and
// returns the packed size.
template <typename Char, typename Measure>
uint32_t character_placement(void* dc, const Char* text, int32_t count, int32_t most,
                             CharacterPlacement<Char>* results, uint32_t flags, Measure measure) {
  return on_dc<uint32_t>(dc, 0, [&](DeviceContext& c) -> uint32_t {
    Measured m;
    if (!text_given(text, count) || !measure(c, text, count, m)) return 0;
    const int32_t width = m.ends.empty() ? 0 : m.ends.back();
    if (results != nullptr) {
      // glyph_count is read as the room in the caller's arrays and later overwritten with the
      // number of entries filled. A count of 10 with room for 4 fills 4 entries.
      const auto placed = std::min(static_cast<uint32_t>(count), results->glyph_count);
      for (uint32_t i = 0; i < placed; ++i) {
        // Each entry starts where the previous one ends. For ANSI ends {5, 15, 15}, the lead byte
        // gets advance 10 and caret 5, while the trail byte gets advance 0 and caret 15.
        const int32_t start = i == 0 ? 0 : m.ends[i - 1];
        if (results->output_string != nullptr) results->output_string[i] = text[i];
        if (results->order != nullptr) results->order[i] = i;
        if (results->dx != nullptr) results->dx[i] = m.ends[i] - start;
        if (results->caret_pos != nullptr) results->caret_pos[i] = start;
        if (results->classes != nullptr) results->classes[i] = 1;  // GCPCLASS_LATIN
      }
      results->glyph_count = placed;
      // Without the flag `most` is ignored and max_fit is the full count. With it, the fit is
      // taken over the whole text, not just the entries placed.
      results->max_fit = (flags & kFitMaxExtent) != 0 ? fitting(m, most) : count;
    }
    // Both values are cut to 16 bits so that neither spills into the other: height 16 and width
    // 100 give 0x00100064. The width covers the whole text even when fewer entries were placed.
    return (static_cast<uint32_t>(m.height & 0xFFFF) << 16) | static_cast<uint32_t>(width & 0xFFFF);
  });
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_GetTextMetrics(void* dc, TextMetricA* metric, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetTextMetrics", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      if (metric == nullptr) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      if (!text_metric_of(c, c, *metric)) {
        set_call_error(kNotEnoughMemory);
        return 0;
      }
      return 1;
    });
  });
}

int32_t printplatform::ExApi_GetTextExtentExPoint(void* dc, const char* text, int32_t count, int32_t most,
                                                     int32_t* fit, int32_t* dx, Extent* size, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetTextExtentExPoint", FailureTest::kNotTrue), error,
                      [&] { return text_extent_ex(dc, text, count, most, fit, dx, size, measure_ansi); });
}

int32_t printplatform::ExApi_GetTextExtentExPointW(void* dc, const char16_t* text, int32_t count, int32_t most,
                                                      int32_t* fit, int32_t* dx, Extent* size, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetTextExtentExPointW", FailureTest::kNotTrue), error,
                      [&] { return text_extent_ex(dc, text, count, most, fit, dx, size, measure_wide); });
}

// Codes up to 0xFFFF are accepted because a double-byte character is passed as one number, lead
// byte high; ansi_code_to_utf16 takes it apart.
PRINTPLATFORM_API int32_t ExApi_GetCharWidth(void* dc, uint32_t first, uint32_t last, int32_t* buffer,
                                             uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetCharWidth", FailureTest::kNotTrue), error,
                      [&] { return char_width_range(dc, first, last, buffer, 0xFFFF, ansi_code_to_utf16); });
}

// Runs the same code with the same arguments as ExApi_GetCharWidth; only the name given to the
// call rule differs.
PRINTPLATFORM_API int32_t ExApi_GetCharWidth32(void* dc, uint32_t first, uint32_t last, int32_t* buffer,
                                               uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetCharWidth32", FailureTest::kNotTrue), error,
                      [&] { return char_width_range(dc, first, last, buffer, 0xFFFF, ansi_code_to_utf16); });
}

int32_t printplatform::ExApi_GetCharWidthW(void* dc, uint32_t first, uint32_t last, int32_t* buffer,
                                              uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetCharWidthW", FailureTest::kNotTrue), error,
                      [&] { return char_width_range(dc, first, last, buffer, 0xFFFF, unit_text); });
}

int32_t printplatform::ExApi_GetCharWidth32W(void* dc, uint32_t first, uint32_t last, int32_t* buffer,
                                                uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetCharWidth32W", FailureTest::kNotTrue), error,
                      [&] { return char_width_range(dc, first, last, buffer, 0xFFFF, unit_text); });
}

// The text's width (low word) and height (high word); the glyph array is
// not filled (the layer draws characters, not glyph numbers).
PRINTPLATFORM_API uint32_t ExApi_GetCharacterPlacement(void* dc, const char* text, int32_t count, int32_t most,
                                                       GcpResultsA* results, uint32_t flags, uint32_t* error) {
  // The result is a packed size, not a truth value, so the call rule is given the zero test here
  // instead of the one the other members use.
  return wrapped_call(legacy("ExApi_GetCharacterPlacement", FailureTest::kZero), error,
                      [&] { return character_placement(dc, text, count, most, results, flags, measure_ansi); });
}

PRINTPLATFORM_API uint32_t ExApi_GetCharacterPlacementW(void* dc, const char16_t* text, int32_t count, int32_t most,
                                                        GcpResultsW* results, uint32_t flags, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetCharacterPlacementW", FailureTest::kZero), error,
                      [&] { return character_placement(dc, text, count, most, results, flags, measure_wide); });
}
