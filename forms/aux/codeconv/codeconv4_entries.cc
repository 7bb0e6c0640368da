// codeconv4: a one-byte code set to itself or another one-byte set, to
// Shift-JIS, to 8-bit JIS and to YMK. Every byte whose class is not 0 is one
// character; only an extension table reaches the two-byte sets.
#include "forms/aux/codeconv/jis_forms.h"
#include "forms/aux/codeconv/one_byte_form.h"
#include "forms/aux/codeconv/pair_rules.h"
#include "forms/aux/codeconv/shift_jis_form.h"
#include "forms/aux/codeconv/ymk_form.h"

namespace {
using namespace codeconv;

template <class Writer, bool Extended>
int32_t from_one_byte(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                      uint8_t** out, uint32_t* out_left) {
  return convert_pair<OneByteReader<true>, Writer, Extended>(h, in, in_left, out, out_left,
                                                             rules::kKanaAsBytes);
}

int32_t one_byte_to_ymk(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                        uint8_t** out, uint32_t* out_left) {
  return run_entry(h, in, in_left, out, out_left, YmkWriterStep(*h));
}

}  // namespace

#define ARGS h, in, in_left, out, out_left
CODECONV_ENTRY(joqb1b1b, (from_one_byte<OneByteWriter, false>(ARGS)))
CODECONV_ENTRY(joqe1b1b, (from_one_byte<OneByteWriter, true>(ARGS)))
CODECONV_ENTRY(joqe1bsj, (from_one_byte<ShiftJisWriter, true>(ARGS)))
CODECONV_ENTRY(joqe1bj8, (from_one_byte<JisWriter<JisForm::k8Bit>, true>(ARGS)))
CODECONV_ENTRY(joqe1bqy, (one_byte_to_ymk(ARGS)))
