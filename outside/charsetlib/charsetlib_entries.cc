// The text conversions of the maker's code set: PC (Shift-JIS) to YMK
// (XCnv_Je*) and back (XCnv_Ej*). Each direction is opened with its form,
// used, and closed, on the calling thread.

#include <cstdint>

#include "outside/charsetlib/ymk_code.h"

#define CHARSET_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

constexpr int32_t kClosed = -1;
thread_local int32_t to_ymk_form = kClosed;
thread_local int32_t from_ymk_form = kClosed;

// Option 0, or 128 as the file utility opens a direction (shift codes kept,
// which this stand-in always does).
constexpr int32_t kKeepShiftCodes = 128;

int32_t open_direction(int32_t& form, int32_t kind, int32_t option) {
  if ((kind != ymk::kKana && kind != ymk::kLatin) || (option != 0 && option != kKeepShiftCodes)) {
    return ymk::kBadArgument;
  }
  form = kind;
  return ymk::kConverted;
}

int32_t close_direction(int32_t& form) {
  if (form == kClosed) return ymk::kNotOpen;
  form = kClosed;
  return ymk::kConverted;
}

using TextConversion = ymk::Result (*)(std::string_view, ymk::Form, char*, size_t, size_t&);

int32_t convert(int32_t form, TextConversion conversion, const char* source, int32_t length, char* target,
                int32_t size, int32_t* produced) {
  if (produced != nullptr) *produced = 0;
  if (form == kClosed) return ymk::kNotOpen;
  if (length < 0 || size < 0 || (length > 0 && source == nullptr) || (size > 0 && target == nullptr) ||
      produced == nullptr) {
    return ymk::kBadArgument;
  }
  size_t written = 0;
  ymk::Result result = conversion(std::string_view(source, static_cast<size_t>(length)),
                                  static_cast<ymk::Form>(form), target, static_cast<size_t>(size), written);
  *produced = static_cast<int32_t>(written);
  return result;
}

}  // namespace

CHARSET_ENTRY int32_t XCnv_Jeopen(int32_t kind, int32_t option) { return open_direction(to_ymk_form, kind, option); }
CHARSET_ENTRY int32_t XCnv_Ejopen(int32_t kind, int32_t option) {
  return open_direction(from_ymk_form, kind, option);
}
CHARSET_ENTRY int32_t XCnv_Jeclose(void) { return close_direction(to_ymk_form); }
CHARSET_ENTRY int32_t XCnv_Ejclose(void) { return close_direction(from_ymk_form); }
CHARSET_ENTRY int32_t XCnv_Jeconv(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
  return convert(to_ymk_form, &ymk::pc_to_ymk, source, length, target, size, produced);
}
CHARSET_ENTRY int32_t XCnv_Ejconv(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
  return convert(from_ymk_form, &ymk::ymk_to_pc, source, length, target, size, produced);
}
