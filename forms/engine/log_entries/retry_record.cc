/*
 * Writes one retry record when either of two log flags is set, converting the message from UTF-8
 * to Shift JIS first. The label is passed on unconverted.
 */
#include "forms/engine/log_entries/retry_record.h"

#include <iconv.h>

#include <string>

namespace {

constexpr uint32_t kRetryLogBits = 0x01 | 0x02;

// The Shift JIS form of a UTF-8 message; the message itself when it cannot
// be converted.
std::string shift_jis_of(const char* utf8) {
  std::string text(utf8);
  iconv_t converter = iconv_open("SHIFT_JIS", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  // Shift JIS needs at most two bytes a character, so this always suffices. One three-byte kana
  // gets 7 bytes, leaves 5 unused and is cut to 2 below.
  std::string out(text.size() * 2 + 1, '\0');
  char* in = text.data();
  size_t in_left = text.size();
  char* at = out.data();
  size_t out_left = out.size();
  const bool done = iconv(converter, &in, &in_left, &at, &out_left) != static_cast<size_t>(-1) && in_left == 0;
  iconv_close(converter);
  if (!done) return text;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

void ZqLogEnt_Retry(LogTbl* log, const char* label, const char* message, uint32_t count) {
  if (log == nullptr || (log->flags & kRetryLogBits) == 0) return;
  // The record only points at this string, which must therefore outlive the journal call.
  const std::string content = shift_jis_of(message);
  const ZqLogRetryRecord record{label, content.c_str(), count};
  ZqLog_RetryInfomation(log, &record);
}
