// The bookmark control write (BKMK): a bookmark for the PDF device, kept
// in DITBL until the device takes it with the next output.
#include <cstring>
#include <vector>

#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/records/control_records.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr uint8_t kBookmarkOption = 0x10;   // option byte 1 of the output description
constexpr uint32_t kTextAt = 20;
constexpr uint8_t kBookmarkCountMost = 255;
constexpr uint8_t kUcs2Little = 7;

// The UCS-2 text cut to `most` bytes: an even length, never inside a
// surrogate pair.
uint32_t cut_ucs2(const uint8_t* text, uint32_t length, uint32_t most) {
  uint32_t cut = (length < most ? length : most) & ~1u;
  if (cut < length && cut >= 2) {
    const uint16_t unit = static_cast<uint16_t>(text[cut - 2] | text[cut - 1] << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF) cut -= 2;
  }
  return cut;
}

bool extended_to_ucs2(Zelct* s, const uint8_t* text, uint32_t length, std::vector<uint8_t>* out) {
  out->assign(static_cast<size_t>(length) * 2 + 2, 0);
  uint32_t produced = 0;
  uint32_t consumed = 0;
  if (length != 0 && ExZqCodStrExtUniToUCS2(s->module, out->data(), text, static_cast<int32_t>(length),
                                            kUcs2Little, nullptr, 0, &produced, &consumed) != 0)
    return false;
  out->resize(produced < out->size() ? produced : out->size());
  return true;
}

// The bookmark text in little-endian UCS-2: extended Unicode data as it
// is, other data through the system code.
bool bookmark_text(Zelct* s, const uint8_t* text, uint32_t length, std::vector<uint8_t>* out) {
  if (s->codes.record_out.from == kKindUnicode) return extended_to_ucs2(s, text, length, out);
  std::vector<uint8_t> system(static_cast<size_t>(length) * 4 + 4, 0);
  size_t converted = 0;
  if (!control_to_system(s, text, length, system.data(), system.size(), &converted)) return false;
  std::vector<uint8_t> extended(converted * 4 + 4, 0);
  uint32_t produced = 0;
  uint32_t consumed = 0;
  if (converted != 0 && ExZqCodStrSysToExtUni(s->module, extended.data(), system.data(),
                                              static_cast<int32_t>(converted), nullptr, 0, &produced, &consumed) != 0)
    return false;
  return extended_to_ucs2(s, extended.data(), produced, out);
}

}  // namespace

int32_t zqcwr330_bookmark(ZqErrCtx* ctx, Zelct* s) {
  constexpr const char* kName = "zqcwr330_bookmark";
  if (s->prinf->device_type != kTypePdf) return 0;
  if ((s->prinf->stream_output.options[1] & kBookmarkOption) == 0)
    return control_failed(ctx, "9H", 0x0090, __LINE__, kName);
  const ControlData data(s);
  if (!data.has(0, kTextAt)) return control_failed(ctx, "9S", 0x3090, __LINE__, kName);
  BookmarkRecord& b = s->ditbl->control.bookmark;
  if (b.count < kBookmarkCountMost) ++b.count;
  b.truncated = 0;
  b.values[0] = data.i32(0);
  b.values[1] = data.i32(4);
  for (uint32_t i = 0; i < 2; ++i) {
    uint8_t letter = data.byte(8 + i);
    uint8_t converted[16] = {};
    size_t produced = 0;
    if (control_to_system(s, &letter, 1, converted, sizeof converted, &produced) && produced == 1)
      letter = converted[0];
    b.letters[i] = static_cast<char>(letter);
  }
  for (uint32_t i = 0; i < 4; ++i) b.words[i] = data.u16(10 + 2 * i);
  // The text as far as the record holds it.
  uint32_t length = data.u16(18);
  if (!data.has(kTextAt, length)) length = data.length() - kTextAt;
  std::vector<uint8_t> ucs2;
  if (!bookmark_text(s, data.at(kTextAt), length, &ucs2)) return control_failed(ctx, "31", 0x3090, __LINE__, kName);
  const uint32_t produced = static_cast<uint32_t>(ucs2.size());
  const uint32_t kept = cut_ucs2(ucs2.data(), produced, kBookmarkTextBytes);
  b.truncated = kept < produced ? 1 : 0;
  b.text_length = static_cast<uint16_t>(kept);
  std::memset(b.text, 0, sizeof b.text);
  if (kept != 0) std::memcpy(b.text, ucs2.data(), kept);
  return 0;
}

}  // namespace formengine
