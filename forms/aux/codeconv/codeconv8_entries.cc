// codeconv8: Shift-JIS to a one-byte code set, plain and extended. Every
// two-byte character is replaced, unless the extension table gives it a
// single byte.
#include "forms/aux/codeconv/one_byte_form.h"
#include "forms/aux/codeconv/pair_rules.h"
#include "forms/aux/codeconv/shift_jis_form.h"

namespace {
using namespace codeconv;

template <bool Extended>
int32_t sjis_to_one_byte(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                         uint8_t** out, uint32_t* out_left) {
  return convert_pair<ShiftJisReader, OneByteWriter, Extended>(h, in, in_left, out, out_left,
                                                               rules::kKanaAsBytes);
}

}  // namespace

#define ARGS h, in, in_left, out, out_left
CODECONV_ENTRY(joqbsj1b, (sjis_to_one_byte<false>(ARGS)))
CODECONV_ENTRY(joqesj1b, (sjis_to_one_byte<true>(ARGS)))
