// URL coding of request data: the encoder (letters, digits and "*-.@_"
// kept, a space as "+", every other byte as "%" and two upper-case
// hexadecimal digits) and the decoder.

#include <cstring>
#include <string>
#include <string_view>

#include "web/oldcgi/cgi_fields.h"
#include "web/oldcgi/diagnostics.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/program_frame.h"

namespace oldcgi {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool kept_as_is(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
         b == '.' || b == '@' || b == '_';
}

// The value of a digit after "%": digits count from "0", anything else from
// "A" - 10, and only the low four bits are kept.
unsigned hex_value(unsigned char b) { return (b >= '0' && b <= '9' ? b - 0x30u : b - 0x37u) & 0x0Fu; }

}  // namespace
}  // namespace oldcgi

int32_t WBSUB_CGI_A001(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_A001");
  return as_program(unit, [&](object_units::UnitContext&) {
    WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
    auto& plain = area->plain;
    auto& encoded = area->encoded.encoder;
    set_module(area, "CGIA001");
    trace(work, "START");
    trace(work, "IN COBOL-CONSTANT LENGTH");
    trace(work, four_digits(plain.length));
    trace(work, "IN COBOL-CONSTANT DATA");
    trace(work, std::string_view(plain.text, 30));
    trace(work, "IN LANG");
    trace(work, std::string_view(&encoded.code, 1));
    if (plain.length < 0) {
      raise(work, kNegativePlainLength, four_digits(plain.length));
      set_module(area, "CGIA001");
      plain.length = 0;
    }
    int32_t length = plain.length;
    if (length == 0) {
      std::memcpy(area->length_block.data, plain.text, sizeof plain.text);
      area->length_block.code = encoded.code;
      WBSUB_CGI_A017(work);
      set_module(area, "CGIA001");
      length = area->length_block.result;
    }
    if (length > static_cast<int32_t>(sizeof plain.text)) length = sizeof plain.text;
    trace(work, "CGI-A001-COBLENGTH =>");
    trace(work, four_digits(plain.length));
    trace(work, "A001-COBLENGTH =>");
    trace(work, four_digits(length));
    trace(work, "LOOP COUNTER (COB-CONST LENG)");
    trace(work, four_digits(length));
    // The encoded form never grows past its 2,048 bytes: a byte whose form
    // does not fit whole ends the text.
    std::memset(encoded.text, ' ', sizeof encoded.text);
    size_t o = 0;
    for (int32_t i = 0; i < length; ++i) {
      auto b = static_cast<unsigned char>(plain.text[i]);
      size_t room = sizeof encoded.text - o;
      if (kept_as_is(b) || b == ' ') {
        if (room < 1) break;
        encoded.text[o++] = b == ' ' ? '+' : static_cast<char>(b);
      } else {
        if (room < 3) break;
        encoded.text[o++] = '%';
        encoded.text[o++] = kHexDigits[b >> 4];
        encoded.text[o++] = kHexDigits[b & 0x0F];
      }
    }
    encoded.length = static_cast<int16_t>(o);
    trace(work, "HTML-DATA LENGTH");
    trace(work, four_digits(encoded.length));
    trace(work, "HTML-DATA");
    trace(work, std::string_view(encoded.text, 30));
    trace(work, "END");
    return 0;
  });
}

int32_t WBSUB_CGI_A016(WBSUB_CGI_WORK_AREA* work) {
  using namespace oldcgi;
  static object_units::ProgramUnit unit("WBSUB_CGI_A016");
  return as_program(unit, [&](object_units::UnitContext&) {
    WBSUB_CGI_INTERNAL_AREA* area = internal_of(work);
    // The input shares its storage with the encoder's fields: it is taken
    // whole before the plain text is written.
    char input[sizeof area->encoded.decoder_input];
    std::memcpy(input, area->encoded.decoder_input, sizeof input);
    auto& plain = area->plain;
    set_module(area, "CGIA016");
    trace(work, "START");
    trace(work, "IN HTML DATA");
    trace(work, std::string_view(input, 30));
    std::memset(plain.text, ' ', sizeof plain.text);
    constexpr size_t kInput = sizeof input;
    auto present = [&](size_t i) { return i < kInput && input[i] != ' ' && input[i] != '\0'; };
    size_t o = 0;
    for (size_t i = 0; present(i); ++i, ++o) {
      auto b = static_cast<unsigned char>(input[i]);
      if (b == '+') {
        plain.text[o] = ' ';
      } else if (b == '%') {
        // Each digit must lie before the last input position; a missing one
        // gives a space and consumes its position.
        ++i;
        if (i < kInput - 1 && present(i)) {
          unsigned high = hex_value(static_cast<unsigned char>(input[i]));
          ++i;
          if (i < kInput - 1 && present(i)) {
            plain.text[o] = static_cast<char>(high * 16 + hex_value(static_cast<unsigned char>(input[i])));
          } else {
            plain.text[o] = ' ';
          }
        } else {
          plain.text[o] = ' ';
        }
      } else {
        plain.text[o] = static_cast<char>(b);
      }
    }
    plain.length = static_cast<int16_t>(o);
    trace(work, "OUT COBOL-DATA");
    trace(work, std::string_view(plain.text, 30));
    trace(work, "OUT COBOL-DATA LENGTH");
    trace(work, four_digits(plain.length));
    trace(work, "END");
    return 0;
  });
}
