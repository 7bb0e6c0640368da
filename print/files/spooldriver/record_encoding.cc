// The attribute stream of a print data record: the destination prints, so
// the record's typography travels in-line. The record is cut into segments
// by its described item tree (the walk shared with the GDI print files);
// before each segment's bytes go escape units with its print column, size,
// pitch, font, style, rotation, form code, half flag, kind of characters
// and length. The stream is written straight into the encoded-record
// buffer: a 16-bit little-endian length, then the units and data.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "print/files/gdi/described_record/described_record.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

using printfiles::PrintColumn;

// The escape codes, first (national) family and second (ANK) family.
enum EscapeCode : uint8_t {
  kColumn = 0x11,
  kSize1 = 0x18, kSize2 = 0x38,
  kPitch1 = 0x15, kPitch2 = 0x12,
  kFontName1 = 0x5B, kFontName2 = 0x5C,
  kFontCode1 = 0x0E, kFontCode2 = 0x0C,
  kStyle1 = 0x0F, kStyle2 = 0x0D,
  kRotation1 = 0x1D, kRotation2 = 0x1C,
  kForm1 = 0x19, kForm2 = 0x39,
  kHalf1 = 0x1A, kHalf2 = 0x3A,
  kNationalData = 0x08,
  kDataLength = 0x07,
};

constexpr size_t kEscapeSize = 7;
constexpr uint8_t kEntryNamesFont = 0x80;
constexpr uint8_t kDescriptionAdjustsPitch = 0x80;
constexpr int32_t kFontNameBuffer = 40;
constexpr int32_t kFontNameLimit = 31;
constexpr int32_t kProfileFlags = 3;
constexpr int32_t kNoSection = -2;

constexpr CHARACTER_ATTRIBUTE_ENTRY kDefaultAlphanumeric = {2, 0, {0, 0}, 0, 0, 0, 0, 0, 0};
constexpr CHARACTER_ATTRIBUTE_ENTRY kDefaultNational = {1, 0, {0, 0}, 0, 0, 0, 0, 0, 0};

// What holds for every segment of one record.
struct EncoderSettings {
  PCB* pcb = nullptr;
  const LDWA* ldwa = nullptr;
  uint8_t code_set = 0;
  bool adjust_pitch = false;            // the description's flag 0x80
  const char* font_table = nullptr;     // null when none is in use
  uint8_t font_flags = 0;
};

class StreamEncoder : public printfiles::RunSink {
 public:
  StreamEncoder(const EncoderSettings& settings, uint8_t* stream, size_t room)
      : s_(settings), stream_(stream), room_(room) {}

  size_t used() const { return used_; }

  int32_t plain_run(const uint8_t* bytes, uint32_t length) override {
    return xsps_encode_segment(kDefaultAlphanumeric, bytes, length);
  }
  int32_t item_run(const uint8_t* bytes, uint32_t length, const CHARACTER_ATTRIBUTE_ENTRY& entry,
                   const PrintColumn* column) override {
    if (column != nullptr) pending_column_ = *column;
    return xsps_encode_segment(entry, bytes, length);
  }
  int32_t national_tail(const uint8_t* bytes, uint32_t length) override {
    return xsps_encode_segment(kDefaultNational, bytes, length);
  }

 private:
  // One escape unit: 0x1B, the code, the value (32-bit little-endian), 0x7F.
  static void xsps_put_escape(uint8_t* position, uint8_t code, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    const uint8_t unit[kEscapeSize] = {0x1B, code, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24), 0x7F};
    std::memcpy(position, unit, kEscapeSize);
  }

  bool fits(size_t bytes) const { return bytes <= room_ - used_; }

  int32_t escape(uint8_t code, int32_t value) {
    if (!fits(kEscapeSize)) return -2;
    xsps_put_escape(stream_ + used_, code, value);
    used_ += kEscapeSize;
    return 0;
  }

  // A font-name unit followed by the name and its NUL (one NUL for none).
  int32_t font_name(uint8_t code, const char* name, int32_t length) {
    int32_t total = length > 0 ? length + 1 : 1;
    if (!fits(kEscapeSize + static_cast<size_t>(total))) return -2;
    xsps_put_escape(stream_ + used_, code, total);
    used_ += kEscapeSize;
    if (length > 0) std::memcpy(stream_ + used_, name, static_cast<size_t>(length));
    stream_[used_ + static_cast<size_t>(total) - 1] = 0;
    used_ += static_cast<size_t>(total);
    return 0;
  }

  // The pitch as the size and pitch values count it: halved for half-width
  // characters, doubled for double width and again for rotated half-width.
  static int32_t adjusted_pitch(const CHARACTER_ATTRIBUTE_ENTRY& e) {
    int32_t pitch = e.pitch;
    if (e.half_width == 1) pitch /= 2;
    if (e.magnification == 2 || e.magnification == 3) pitch *= 2;
    if (e.rotation == 90 && e.half_width == 1) pitch *= 2;
    return pitch;
  }

  int32_t segment_size(const CHARACTER_ATTRIBUTE_ENTRY& e, bool alphanumeric, bool compat) const {
    if (e.size != 0) return e.size == -1 ? static_cast<int32_t>(s_.ldwa->default_size) : e.size;
    if (e.pitch != 0) {
      int32_t pitch = (s_.adjust_pitch || compat) ? adjusted_pitch(e) : e.pitch;
      // A pitch halved to nothing has no size: the defaults below hold.
      if (pitch > 0) return std::min(72000 / pitch, 3000);
    }
    return alphanumeric ? static_cast<int32_t>(s_.ldwa->ank_size) : 120;
  }

  int32_t segment_pitch(const CHARACTER_ATTRIBUTE_ENTRY& e, bool alphanumeric, bool compat) const {
    if (e.pitch != 0) return adjusted_pitch(e);
    if (e.size == -1) {
      if (!(s_.ldwa->character_flags & LDWA_DEFAULT_NATIONAL)) return 1000;
      return compat ? 500 : static_cast<int32_t>(s_.ldwa->national_pitch);
    }
    if (e.size != 0) return 72000 / e.size;
    if (alphanumeric) return 1000;
    return compat ? 500 : 600;
  }

  // The font of a table section: name units, and the style when asked for.
  int32_t table_font(const CHARACTER_ATTRIBUTE_ENTRY& e, bool w1, bool w2) {
    char section[16];
    std::snprintf(section, sizeof section, "FONT-%03d", static_cast<int>(e.font_number));
    char name[kFontNameBuffer + 1] = {};
    int32_t n = s_.pcb->vector.QTR1GPPS(s_.pcb, section, "FontName", name, kFontNameBuffer, s_.font_table,
                                        kProfileFlags);
    if (n == -1 || n == -3 || n > kFontNameLimit) return -3;
    int32_t length = n > 0 ? n : 0;
    if (w1) {
      if (int32_t r = font_name(kFontName1, name, length); r != 0) return r;
    }
    if (w2) {
      if (int32_t r = font_name(kFontName2, name, length); r != 0) return r;
    }
    font_name_sent_ = true;
    if (n == 0) {
      if (w1) {
        if (int32_t r = escape(kFontCode1, 0); r != 0) return r;
      }
      if (w2) {
        if (int32_t r = escape(kFontCode2, 0); r != 0) return r;
      }
    }
    if (!(s_.font_flags & PSCA_FONT_STYLES)) return 0;
    int32_t style = 0;
    if (n != kNoSection) {
      char text[kFontNameBuffer + 1] = {};
      int32_t m = s_.pcb->vector.QTR1GPPS(s_.pcb, section, "Style", text, kFontNameBuffer, s_.font_table,
                                          kProfileFlags);
      std::string_view value(text, m > 0 ? static_cast<size_t>(m) : 0);
      if (value.empty()) style = 0;
      else if (value == "R") style = 0;
      else if (value == "I") style = 1;
      else if (value == "B") style = 2;
      else if (value == "BI" || value == "IB") style = 3;
      else return -3;
    }
    if (w1) {
      if (int32_t r = escape(kStyle1, style); r != 0) return r;
    }
    return w2 ? escape(kStyle2, style) : 0;
  }

  // The font of an entry without a table section: the name of an earlier
  // segment withdrawn, the font codes of its number, the plain style.
  int32_t number_font(const CHARACTER_ATTRIBUTE_ENTRY& e, bool alphanumeric, bool all, bool w1, bool w2) {
    if (font_name_sent_) {
      if (w1) {
        if (int32_t r = font_name(kFontName1, nullptr, 0); r != 0) return r;
      }
      if (w2) {
        if (int32_t r = font_name(kFontName2, nullptr, 0); r != 0) return r;
      }
      font_name_sent_ = false;
    }
    int32_t first = 0;
    int32_t second = 0;
    if (!(e.flags & kEntryNamesFont)) {
      switch (e.font_number) {
        case 1: case 2: second = 2; break;
        case 3: case 4: case 19: first = 1; second = 3; break;
        default: break;
      }
    }
    if (w1) {
      if (int32_t r = escape(kFontCode1, alphanumeric && all ? 0 : first); r != 0) return r;
    }
    if (w2) {
      if (int32_t r = escape(kFontCode2, second); r != 0) return r;
    }
    if (!(s_.font_flags & PSCA_FONT_STYLES)) return 0;
    if (w1) {
      if (int32_t r = escape(kStyle1, 0); r != 0) return r;
    }
    bool bold = alphanumeric && e.size == 0 && e.pitch == 0 && (s_.ldwa->character_flags & LDWA_TYPE_FM_B);
    return w2 ? escape(kStyle2, bold ? 2 : 0) : 0;
  }

  // A pair of units of the two families where they are wanted; the first
  // family's value is `first`.
  int32_t pair(bool w1, uint8_t code1, int32_t first, bool w2, uint8_t code2, int32_t second) {
    if (w1) {
      if (int32_t r = escape(code1, first); r != 0) return r;
    }
    return w2 ? escape(code2, second) : 0;
  }

  int32_t xsps_encode_segment(const CHARACTER_ATTRIBUTE_ENTRY& e, const uint8_t* bytes, uint32_t length) {
    const LDWA& ldwa = *s_.ldwa;
    bool alphanumeric = e.kind == 2;
    bool compat = ldwa.format_compatibility == 1;
    bool all = (ldwa.character_flags & LDWA_NATIONAL_ALL) != 0;
    bool ank_all = alphanumeric && all;
    bool w1 = !(alphanumeric && compat);
    bool w2 = alphanumeric || s_.code_set == CODE_SET_UNICODE;
    int32_t r = 0;
    if (pending_column_.column != 0) {
      // The walk hands over columns with a pitch only.
      int64_t value = pending_column_.column <= 1 ? 0
                                                  : int64_t{pending_column_.column - 1} * 720000 / pending_column_.pitch;
      pending_column_ = {};
      if ((r = escape(kColumn, static_cast<int32_t>(value))) != 0) return r;
    }
    int32_t size = segment_size(e, alphanumeric, compat);
    if ((r = pair(w1, kSize1, ank_all ? static_cast<int32_t>(ldwa.national_size) : size, w2, kSize2, size)) != 0) {
      return r;
    }
    int32_t pitch = segment_pitch(e, alphanumeric, compat);
    if ((r = pair(w1, kPitch1, ank_all ? static_cast<int32_t>(ldwa.national_pitch) : pitch, w2, kPitch2, pitch)) != 0) {
      return r;
    }
    bool table = s_.font_table != nullptr && (e.flags & kEntryNamesFont);
    if ((r = table ? table_font(e, w1, w2) : number_font(e, alphanumeric, all, w1, w2)) != 0) return r;
    if ((r = pair(w1, kRotation1, e.rotation, w2, kRotation2, e.rotation)) != 0) return r;
    if ((r = pair(w1, kForm1, ank_all ? 0 : e.magnification, w2, kForm2, e.magnification)) != 0) return r;
    if ((r = pair(w1, kHalf1, ank_all ? 0 : e.half_width, w2, kHalf2, e.half_width)) != 0) return r;
    bool national_code_set = s_.code_set == CODE_SET_MAKER || s_.code_set == CODE_SET_MAKER_LATIN ||
                             s_.code_set == CODE_SET_UNICODE;
    if ((r = escape(kNationalData, !alphanumeric && national_code_set ? 1 : 0)) != 0) return r;
    if ((r = escape(kDataLength, static_cast<int32_t>(length))) != 0) return r;
    if (!fits(length)) return -2;
    std::memcpy(stream_ + used_, bytes, length);
    used_ += length;
    return 0;
  }

  const EncoderSettings& s_;
  uint8_t* stream_;
  size_t room_;
  size_t used_ = 0;
  PrintColumn pending_column_;
  bool font_name_sent_ = false;
};

// The stream of the record into `buffer`: its length, -1 for a broken
// description or an index out of range, -2 when it does not fit, -3 for an
// unusable font table entry.
int32_t xsps_encode_record(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, uint8_t* buffer, size_t size) {
  const SpoolFileArea* work = spool_area_of(file);
  EncoderSettings settings;
  settings.pcb = area->pcb;
  settings.ldwa = process_area(area->pcb);
  settings.code_set = code_set_of(area);
  const PrintFileExtension* extension = print_file_extension(file);
  settings.adjust_pitch = (extension->attributed_flags & kDescriptionAdjustsPitch) != 0;
  settings.font_flags = work->font_flags;
  if (work->font_table_name != nullptr && work->font_table_name[0] != '\0') settings.font_table = work->font_table_name;
  if (size < 2) return -2;
  StreamEncoder encoder(settings, buffer + 2, std::min<size_t>(size - 2, 0xFFFF));
  int32_t result = printfiles::walk_described_record(printfiles::attributed_record_of(area, file), encoder);
  if (result == printfiles::kWalkBroken) return -1;
  if (result != 0) return result;
  auto length = static_cast<uint16_t>(encoder.used());
  buffer[0] = static_cast<uint8_t>(length);
  buffer[1] = static_cast<uint8_t>(length >> 8);
  return length;
}

}  // namespace

int32_t encode_record(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work) {
  return xsps_encode_record(area, file, static_cast<uint8_t*>(work->encoded_buffer), work->encoded_size);
}

}  // namespace spooldriver
