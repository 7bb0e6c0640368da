// The write of a placed run: its characters go to the library's text entry
// with the font, size, text matrix and colour of their width class, at the
// baseline of the run in page coordinates. A Unicode session's characters
// go as UCS-2 big-endian units, a surrogate pair as one four-byte
// character; the document was started for UCS-2 texts.
#include <cstring>

#include "forms/engine/layout/short_room.h"
#include "forms/engine/pdf/pdf_code.h"
#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/pdf/pdf_text.h"

namespace formengine {
namespace {

constexpr uint32_t kTextBuffer = 4096;
constexpr uint32_t kTextDetail = 0x4EC0;

struct Matrix {
  double a, b, c, d;
};

// The text matrix of a class in its face, turned by the field's rotation.
Matrix text_matrix(const PdfTextClass& cls, bool vertical_face, uint8_t rotation, double* rise) {
  double width = 1;
  double height = 1;
  if (cls.factor_on != 0) {
    width = (cls.factor_w == 0 ? 100 : cls.factor_w) / 100.0;
    height = (cls.factor_h == 0 ? 100 : cls.factor_h) / 100.0;
    *rise /= height;
  } else {
    if ((cls.style & kStyleDoubleWidth) != 0) width *= 2;
    if ((cls.style & kStyleDoubleHeight) != 0) height *= 2;
    if ((cls.style & kStyleHalfWidth) != 0) width /= 2;
    if ((cls.style & (kStyleSubscript | kStyleSuperscript)) != 0) {
      width /= 2;
      height /= 2;
      *rise *= 2;
    }
  }
  Matrix m = vertical_face ? Matrix{0, height, -width, 0} : Matrix{width, 0, 0, height};
  for (uint8_t turn = 0; turn < (rotation & 3); ++turn) m = {0 - m.b, m.a, 0 - m.d, m.c};   // 90 degrees each
  return m;
}

// The baseline of the class below the run's top, 1/7200 inch.
double baseline(const PdfFont& font, const PdfTextClass& cls, bool centre) {
  const double em = cls.size * 10.0;
  double line = em * (font.height - font.descent) / 1050;
  if ((cls.style & kStyleDoubleHeight) != 0) line += em / 2;
  if ((cls.style & kStyleSubscript) != 0 && centre) line += em / 4;
  return line;
}

uint32_t advance_of(const CharCtlEntry& entry) { return entry.advance != 0 ? entry.advance : entry.glyph_w; }

struct Chunk {
  uint32_t first;
  uint32_t count;
  int32_t mode;
  uint32_t bytes;
};

// How the table's codes reach the library: Shift JIS as they are, or the
// UCS-2 of a Unicode session turned into big-endian units.
enum class Units : uint8_t { kShiftJis, kUcs2Big, kUcs2Little };

// Two bytes of a code: a one-byte code after a zero byte; UCS-2 units
// big-endian.
void put_pair(const uint8_t* code, uint8_t length, Units units, uint8_t* at) {
  if (length < 2) {
    at[0] = 0;
    at[1] = code[0];
  } else {
    const bool swap = units == Units::kUcs2Little;
    at[0] = code[swap ? 1 : 0];
    at[1] = code[swap ? 0 : 1];
  }
}

// The characters of one text call from `first`: one width class, at most
// what the text buffer holds.
Chunk fill(const CharCtlTbl* table, uint32_t first, uint32_t end, bool one_byte, Units units, uint8_t* buffer) {
  Chunk chunk{first, 0, one_byte ? kPdfTextOneByte : kPdfTextTwoBytes, 0};
  const uint8_t wide = table->entries[first].wide;
  for (uint32_t i = first; i < end; ++i) {
    const CharCtlEntry& entry = table->entries[i];
    if (entry.wide != wide) break;
    const bool four = !one_byte && (entry.img & kCharFourBytes) != 0;
    // Four-byte characters have text calls of their own.
    if (i > first && four != (chunk.mode == kPdfTextFourBytes)) break;
    if (four) chunk.mode = kPdfTextFourBytes;
    if (chunk.bytes > (four ? kTextBuffer - 4 : kTextBuffer - 2)) break;
    if (one_byte) {
      // The low byte of the code.
      buffer[chunk.bytes++] = entry.len < 2 ? entry.code[0] : entry.code[units == Units::kUcs2Little ? 0 : 1];
    } else if (four) {
      put_pair(entry.code, 2, units, buffer + chunk.bytes);
      put_pair(entry.code + 2, 2, units, buffer + chunk.bytes + 2);
      chunk.bytes += 4;
    } else {
      put_pair(entry.code, entry.len, units, buffer + chunk.bytes);
      chunk.bytes += 2;
    }
    ++chunk.count;
  }
  return chunk;
}

// The baseline start of a text at (x, y) moved `along` the text
// direction, in PDF user space.
Meta2PdfPosition text_position(const PdfDevtbl& device, const PdfTextField& field, double base, double x, double y,
                               double along) {
  switch (field.rotation & 3) {
    case 0: x += along; y += base; break;
    case 1: x += base; y -= along; break;
    case 2: x -= along; y -= base; break;
    default: x -= base; y += along; break;
  }
  return Meta2PdfPosition{x / 100, (device.page_height - y) / 100};
}

Units units_of(const Ditbl* ditbl) {
  if (!pdf_unicode_output(ditbl)) return Units::kShiftJis;
  return ditbl->session->codes.ucs2_byte_order != 0 ? Units::kUcs2Little : Units::kUcs2Big;
}

}  // namespace

int32_t zqpdf_write(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const CharCtlTbl* table,
                    const PdfTextField& field) {
  if (table == nullptr || table->entries == nullptr) return 0;
  const uint32_t end = table->run_start + table->run_count > table->char_count ? table->char_count
                                                                              : table->run_start + table->run_count;
  auto entry = reinterpret_cast<Meta2PdfMoji>(device->entries[device->text_entry]);
  double colour[3];
  pdf_palette_colour(ditbl, field.colour, colour);
  uint8_t buffer[kTextBuffer];
  const Units units = units_of(ditbl);
  double along = 0;   // advance of the characters written, 1/7200 inch
  for (uint32_t first = table->run_start; first < end;) {
    const int which = table->entries[first].wide != 0 ? 1 : 0;
    const PdfTextClass& cls = which == 1 ? field.full : field.half;
    const int32_t index = device->chosen[which];
    // Without a font for the class the text cannot be written: a failure,
    // not a page that silently lacks it.
    if (index < 0 || static_cast<uint32_t>(index) >= device->font_count) {
      stream_failure(ctx, result_code("9M", kTextDetail), __FILE__, __LINE__, "zqpdf_write", "zqpdf_SelectFont");
      return -1;
    }
    const PdfFont& font = device->fonts[index];
    const Chunk chunk = fill(table, first, end, font.number >= kPdfSecondRange, units, buffer);
    Meta2PdfTextAttr attributes{};
    attributes.font = index;
    attributes.font_number = font.number;
    attributes.bold = (font.style & 1) != 0;
    attributes.italic = (font.style & 2) != 0;
    attributes.size = cls.size / 10.0;
    attributes.horizontal_scale = 100;
    double rise = 0;
    const Matrix m = text_matrix(cls, device->chosen_vertical[which] != 0, field.rotation, &rise);
    attributes.matrix[0] = m.a;
    attributes.matrix[1] = m.b;
    attributes.matrix[2] = m.c;
    attributes.matrix[3] = m.d;
    attributes.rise = rise;
    attributes.colour_space = 3;
    attributes.pattern = -1;
    for (int i = 0; i < 3; ++i) attributes.colour[i] = colour[i];
    // The run's start moved along the text direction by what went before;
    // characters placed by the table each at their own place.
    const double base = baseline(font, cls, field.centre_vertically != 0);
    const Meta2PdfPosition position = text_position(*device, field, base, table->cur_x, table->cur_y, along);
    // The characters' own places: those of a usual field on the stack.
    ShortRoom<Meta2PdfPosition, 64> place_room(table->places != nullptr ? chunk.count : 0);
    Meta2PdfPosition* places = nullptr;
    if (table->places != nullptr) {
      places = place_room.data();
      for (uint32_t i = 0; i < chunk.count; ++i) {
        const CharPlace& place = table->places[chunk.first + i - table->run_start];
        places[i] = text_position(*device, field, base, place.x, place.y, 0);
      }
    }
    const Meta2PdfText text{chunk.mode, static_cast<int32_t>(chunk.bytes), buffer,
                            places};
    const int32_t result = pdf_locked(device, [&] { return entry(device->context, &attributes, &position, &text); });
    if (result != 0)
      return pdf_call_failure(ctx, result, kTextDetail, __FILE__, __LINE__, "zqpdf_write",
                              static_cast<PdfEntry>(device->text_entry));
    for (uint32_t i = chunk.first; i < chunk.first + chunk.count; ++i) along += advance_of(table->entries[i]);
    first += chunk.count;
  }
  return 0;
}

}  // namespace formengine
