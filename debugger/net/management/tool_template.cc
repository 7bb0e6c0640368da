// Tool command templates of the client side: %1% to %6% replaced, walked by
// characters of the given code type so that a byte inside a character of
// more than one byte never starts a placeholder.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"

using namespace dbgnet;

namespace {

enum : uint16_t { kCodeTypeEucJp = 1, kCodeTypeShiftJis = 2, kCodeTypeUtf8 = 4 };

bool current_directory(std::string& text) {
  std::string buffer(4096, '\0');
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return false;
    buffer.resize(buffer.size() * 2);
  }
  text = buffer.c_str();
  return true;
}

// The replacement of placeholder `digit`, or false when the expansion gives
// no result.
bool replacement(char digit, uint32_t number1, uint32_t number2, const char* text1, const char* text2,
                 const char* text3, std::string& out) {
  switch (digit) {
    case '1': out += std::to_string(number1); return true;
    case '2': out += std::to_string(number2); return true;
    case '3': out += text1 ? text1 : ""; return true;
    case '4':
      if (!text2) return false;
      out += text2;
      return true;
    case '5': {
      if (text3) {
        out += text3;
        return true;
      }
      std::string folder;
      if (!current_directory(folder)) {
        record_net_error("Manage_Reorganize", "GetCurrentDirectory");
        return false;
      }
      out += folder;
      return true;
    }
    default: out += "%u"; return true;
  }
}

}  // namespace

DBGNET_EXPORT uint16_t ReadingByteCheck(uint16_t code_type, uint8_t first_byte) {
  if (first_byte < 0x80) return 1;
  switch (code_type) {
    case kCodeTypeEucJp:
      if (first_byte == 0x8F) return 3;
      return first_byte == 0x8E || (first_byte >= 0xA1 && first_byte <= 0xFE) ? 2 : 1;
    case kCodeTypeShiftJis: return first_byte >= 0x81 && first_byte <= 0x9F ? 2 : 1;
    case kCodeTypeUtf8:
      if (first_byte >= 0xC2 && first_byte <= 0xDF) return 2;
      if (first_byte >= 0xE0 && first_byte <= 0xEF) return 3;
      if (first_byte >= 0xF0 && first_byte <= 0xF7) return 4;
      if (first_byte >= 0xF8 && first_byte <= 0xFB) return 5;
      if (first_byte == 0xFC || first_byte == 0xFD) return 6;
      return 1;
    default: return 1;
  }
}

DBGNET_EXPORT int16_t Manage_Reorganize(uint16_t code_type, uint32_t number1, uint32_t number2, const char* text1,
                                        const char* text2, const char* text3, const char* template_text,
                                        char** result) {
  if (!template_text || !result) return 0;
  try {
    std::string out;
    const size_t length = std::strlen(template_text);
    for (size_t i = 0; i < length;) {
      const char* at = template_text + i;
      if (length - i > 2 && at[0] == '%' && at[1] >= '1' && at[1] <= '6' && at[2] == '%') {
        if (!replacement(at[1], number1, number2, text1, text2, text3, out)) return 0;
        i += 3;
        continue;
      }
      // A character cut short by the template's end is copied as far as it goes.
      size_t n = std::min<size_t>(ReadingByteCheck(code_type, static_cast<uint8_t>(at[0])), length - i);
      out.append(at, n);
      i += n;
    }
    char* made = static_cast<char*>(std::malloc(out.size() + 1));
    if (!made) throw std::bad_alloc();
    std::memcpy(made, out.c_str(), out.size() + 1);
    *result = made;
    return 0;
  } catch (const std::bad_alloc&) {
    record_net_error_code(ENOMEM, "Manage_Reorganize", "malloc");
    return 0;
  }
}
