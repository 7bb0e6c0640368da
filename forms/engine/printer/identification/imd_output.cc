// What an identification printer prints besides the page: the
// identification (command code 64) through `Impp_Write_id` and the mail
// code (command code 68) at its place through `Impp_Mail_loc` and
// `Impp_Mail_code`.
#include <cstring>

#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr uint32_t kIdHead = 3;       // 16-bit word, then 0
constexpr uint32_t kMailHead = 6;     // flags, kind, 16-bit x and y
constexpr uint32_t kMailText = 256;   // the text the library gets, zero ended
constexpr ImdCodes kWriteId{0, 0x02B73039, 0x0CB33836, true};

// Mail-code statuses: 2 and 8 have codes of their own, anything else the
// entry's; no detailed error is asked for.
int32_t mail_failed(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint16_t status, uint32_t code8, uint32_t other,
                    const char* entry, int32_t line) {
  set_error(ctx, status == 2 ? 0x02B63039 : status == 8 ? code8 : other, entry, status);
  return imd_failed(ctx, ditbl, dev, status, ImdCodes{0, 0, 0, false}, "zqfwr046_post", entry, line);
}

// The library's kind of a mail code from the item's flags and kind bytes.
int32_t mail_kind(uint8_t flags, uint8_t kind) {
  int32_t code = flags & 0x80;
  if ((flags & 0x01) != 0) code = 0x41;
  else if ((flags & 0x02) != 0) code = 0x42;
  else if ((flags & 0x04) != 0) code = (flags & 0x40) != 0 ? 0x44 : ((flags & 0x80) | 4);
  else if ((flags & 0x40) != 0) code = 0x40;
  return kind == 5 ? code : code + 0x8000;
}

int16_t word_at(const uint8_t* item, uint32_t offset) {
  int16_t value = 0;
  std::memcpy(&value, item + offset, sizeof value);
  return value;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr048_wrid(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const uint8_t* command, uint32_t length) {
  if (dev == nullptr || dev->imd == nullptr) return 0;
  uint16_t word = 0;
  if (command != nullptr && length >= kIdHead) std::memcpy(&word, command, sizeof word);
  // A word past the item's bytes writes what the item holds.
  const uint32_t bytes = length >= kIdHead ? length - kIdHead : 0;
  if (word > bytes) word = static_cast<uint16_t>(bytes);
  const uint16_t status = imd_entry<ImppWriteId>(dev, kImppWriteId)(
      dev->draw_dc, word, command != nullptr && length >= kIdHead ? command + kIdHead : nullptr);
  if (status == 0) return 0;
  return imd_failed(ctx, ditbl, dev, status, kWriteId, "zqfwr048_wrid", "Impp_Write_id", __LINE__);
}

extern "C" int32_t zqfwr046_post(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const uint8_t* item, uint32_t length) {
  if (dev == nullptr || dev->imd == nullptr || item == nullptr || length < kMailHead) return 0;
  const auto x = static_cast<int16_t>(word_at(item, 2) / 5);
  const auto y = static_cast<int16_t>(word_at(item, 4) / 5);
  uint16_t status = imd_entry<ImppMailLoc>(dev, kImppMailLoc)(dev->draw_dc, x, y);
  if (status != 0) return mail_failed(ctx, ditbl, dev, status, 0x0CB13836, 0x0AB33836, "Impp_Mail_loc", __LINE__);
  char text[kMailText] = {};
  const uint32_t held = length - kMailHead;
  std::memcpy(text, item + kMailHead, held < kMailText - 1 ? held : kMailText - 1);
  status = imd_entry<ImppMailCode>(dev, kImppMailCode)(dev->draw_dc, mail_kind(item[0], item[1]), text);
  if (status != 0) return mail_failed(ctx, ditbl, dev, status, 0x0CB23836, 0x0AB23836, "Impp_Mail_code", __LINE__);
  return 0;
}
