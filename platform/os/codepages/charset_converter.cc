/*
 * Wraps one iconv descriptor, left null when iconv_open fails, after which the conversions answer
 * kInvalid or nothing. convert and finish write to the caller's buffers and keep the shift state
 * between calls, while convert_all runs reset, convert and finish over a whole text.
 */
#include "platform/os/codepages/charset_converter.h"

#include <errno.h>
#include <iconv.h>

namespace platform::os {
namespace {

iconv_t as_iconv(void* descriptor) { return static_cast<iconv_t>(descriptor); }

// Has to follow the failed iconv call directly, before another library call can change errno.
// EINVAL here means that the input ends inside a character.
CharsetConverter::Status status_of_errno() {
  switch (errno) {
    case E2BIG:
      return CharsetConverter::Status::kNoRoom;
    case EINVAL:
      return CharsetConverter::Status::kIncomplete;
    default:
      return CharsetConverter::Status::kInvalid;
  }
}

}  // namespace

CharsetConverter::CharsetConverter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd != reinterpret_cast<iconv_t>(-1)) descriptor_ = cd;
}

CharsetConverter::~CharsetConverter() {
  if (descriptor_ != nullptr) iconv_close(as_iconv(descriptor_));
}

CharsetConverter::Status CharsetConverter::convert(const char*& in, size_t& in_left, char*& out,
                                                   size_t& out_left) {
  if (descriptor_ == nullptr) return Status::kInvalid;
  // iconv wants a non-const pointer, which it moves; copying it back shows the caller where
  // conversion stopped, after a failure too.
  char* source = const_cast<char*>(in);
  size_t result = iconv(as_iconv(descriptor_), &source, &in_left, &out, &out_left);
  in = source;
  return result == static_cast<size_t>(-1) ? status_of_errno() : Status::kDone;
}

CharsetConverter::Status CharsetConverter::finish(char*& out, size_t& out_left) {
  if (descriptor_ == nullptr) return Status::kInvalid;
  size_t result = iconv(as_iconv(descriptor_), nullptr, nullptr, &out, &out_left);
  return result == static_cast<size_t>(-1) ? status_of_errno() : Status::kDone;
}

void CharsetConverter::reset() {
  if (descriptor_ != nullptr) iconv(as_iconv(descriptor_), nullptr, nullptr, nullptr, nullptr);
}

std::optional<std::string> CharsetConverter::convert_all(std::string_view text) {
  if (descriptor_ == nullptr) return std::nullopt;
  reset();
  // Three ASCII bytes get 3 * 4 + 16 = 28 bytes; as UTF-16LE they fill 6, out_left ends at 22, and
  // the text is cut to 6.
  std::string result(text.size() * 4 + 16, '\0');
  const char* in = text.data();
  size_t in_left = text.size();
  char* out = result.data();
  size_t out_left = result.size();
  if (convert(in, in_left, out, out_left) != Status::kDone) return std::nullopt;
  if (finish(out, out_left) != Status::kDone) return std::nullopt;
  result.resize(result.size() - out_left);
  return result;
}

}  // namespace platform::os
