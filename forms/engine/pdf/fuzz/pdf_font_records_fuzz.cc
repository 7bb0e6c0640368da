// The font table built from what a PDF library answers: arbitrary font
// records (unterminated names, range counts past their table, negative and
// overlapping ranges, any result code) through each of the three query
// forms and arbitrary role faces; then the choice of fonts and the metrics
// of a small run in Shift JIS or UCS-2. Nothing may be read or written
// outside the tables.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/pdf/pdf_fonts.h"
#include "forms/engine/pdf/pdf_text.h"

namespace {

using namespace formengine;

FuzzedDataProvider* input = nullptr;

int32_t query(int32_t, int32_t, const char* const*, Meta2PdfFont* font) {
  if (input->remaining_bytes() == 0) return 1;
  const uint8_t kind = input->ConsumeIntegral<uint8_t>();
  if (kind % 16 == 0) return 1;
  if (kind % 16 == 15) return -3;
  if (kind % 16 == 14) return -2;
  const std::vector<uint8_t> name = input->ConsumeBytes<uint8_t>(input->ConsumeIntegralInRange<size_t>(0, 600));
  if (!name.empty()) std::memcpy(font->name, name.data(), std::min(name.size(), sizeof font->name));
  font->font_type = input->ConsumeIntegralInRange<int32_t>(-1, 3);
  font->flags = input->ConsumeIntegral<uint8_t>();
  font->ascent = input->ConsumeIntegral<int16_t>();
  font->descent = input->ConsumeIntegral<int16_t>();
  font->default_width = input->ConsumeIntegral<int16_t>();
  font->range_values = input->ConsumeIntegralInRange<int32_t>(-4, 1000);
  for (int i = 0; i < 12 && input->remaining_bytes() > 0; ++i) font->ranges[i] = input->ConsumeIntegral<int16_t>();
  for (int i = 0; i < 256 && input->remaining_bytes() > 1; i += 37) font->widths[i] = input->ConsumeIntegral<int16_t>();
  return 0;
}

void no_lock() {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  input = &provider;
  Prinf prinf{};
  prinf.stream_output.caps1_option = provider.ConsumeIntegral<uint8_t>();
  prinf.stream_output.caps5 = provider.ConsumeIntegral<uint16_t>();
  Ditbl ditbl{};
  ditbl.prinf = &prinf;
  // Unicode output in either byte order, and the printer information's
  // role faces, any bytes within their field.
  static Zelct session{};
  const uint8_t unicode = provider.ConsumeIntegral<uint8_t>();
  session.codes.record_out.to = (unicode & 1) != 0 ? 16 : 1;
  session.codes.ucs2_byte_order = (unicode & 2) != 0 ? 1 : 0;
  ditbl.session = &session;
  for (char* face : ditbl.pdf.role_faces) {
    const std::string name = provider.ConsumeBytesAsString(provider.ConsumeIntegralInRange<size_t>(0, kPdfRoleFace - 1));
    std::memcpy(face, name.data(), name.size());
  }
  PdfDevtbl device{};
  device.lock = device.unlock = no_lock;
  const uint8_t forms = provider.ConsumeIntegral<uint8_t>();
  device.entries[kPdfQFontInfo] = reinterpret_cast<void*>(&query);
  if ((forms & 1) != 0) device.entries[kPdfQFontInfo2] = reinterpret_cast<void*>(&query);
  if ((forms & 2) != 0) device.entries[kPdfQFontInfo3] = reinterpret_cast<void*>(&query);
  char names[2][kPdfFaceName] = {};
  device.font_names[0] = names[0];
  device.font_names[1] = names[1];
  ZqErrCtx ctx{};
  if (zqpdf_InitFontTbl(&ctx, &ditbl, &device) == 0) {
    PdfTextField field{};
    field.half.size = field.full.size = 105;
    field.half.font_kind = forms >> 4;
    field.full.vertical = (forms & 4) != 0;
    field.half.emphasis = forms >> 2;
    zqpdf_SelectFont(&ditbl, &device, field);
    CharCtlEntry entries[4] = {};
    const uint8_t codes[4][2] = {{0, 0x41}, {0x88, 0x9F}, {0, 0xFF}, {0xFC, 0xFC}};
    for (int i = 0; i < 4; ++i) {
      std::memcpy(entries[i].code, codes[i], 2);
      entries[i].len = 2;
      entries[i].wide = i % 2;
      entries[i].glyph_w = 1050;
    }
    CharCtlTbl table{};
    table.entries = entries;
    table.char_count = 4;
    zqpdf_SetFontMetrics(&ditbl, &device, field, &table);
  }
  zqpdf_ReleaseFonts(&device);
  return 0;
}
