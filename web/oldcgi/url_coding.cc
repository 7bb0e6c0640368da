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
#include "web/oldcgi/url_codec.h"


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
    // The encoded form never grows past its 2,048 bytes.
    std::memset(encoded.text, ' ', sizeof encoded.text);
    size_t o = url_encode(plain.text, static_cast<size_t>(length), encoded.text, sizeof encoded.text);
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
    size_t o = url_decode(input, sizeof input, plain.text);
    plain.length = static_cast<int16_t>(o);
    trace(work, "OUT COBOL-DATA");
    trace(work, std::string_view(plain.text, 30));
    trace(work, "OUT COBOL-DATA LENGTH");
    trace(work, four_digits(plain.length));
    trace(work, "END");
    return 0;
  });
}
