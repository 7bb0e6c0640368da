// codeconv3: the JIS forms and a one-byte code set described by the handle's
// tables. There is no plain entry from the one-byte set to 8-bit JIS.
#include "forms/aux/codeconv/jis_forms.h"
#include "forms/aux/codeconv/one_byte_form.h"
#include "forms/aux/codeconv/pair_rules.h"

namespace {
using namespace codeconv;
using J7 = JisForm;

// The plain forms take any two bytes of the two-byte set as one character:
// every two-byte character is replaced anyway.
template <JisForm F, bool Extended>
int32_t jis_to_one_byte(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                        uint8_t** out, uint32_t* out_left) {
  const PairRules& r = F == JisForm::k8Bit ? rules::kKanaAsBytes : rules::kJis7ToSingleBytes;
  return convert_pair<JisReader<F, Extended>, OneByteWriter, Extended>(h, in, in_left, out,
                                                                       out_left, r);
}

template <JisForm F, bool Extended>
int32_t one_byte_to_jis(ConversionHandle* h, const uint8_t** in, uint32_t* in_left,
                        uint8_t** out, uint32_t* out_left) {
  return convert_pair<OneByteReader<>, JisWriter<F>, Extended>(h, in, in_left, out, out_left,
                                                             rules::kOneByteToJis);
}

}  // namespace

#define ARGS h, in, in_left, out, out_left
CODECONV_ENTRY(joqbj71b, (jis_to_one_byte<J7::k7Bit, false>(ARGS)))
CODECONV_ENTRY(joqbj81b, (jis_to_one_byte<J7::k8Bit, false>(ARGS)))
CODECONV_ENTRY(joqbji1b, (jis_to_one_byte<J7::k7BitEsc, false>(ARGS)))
CODECONV_ENTRY(joqb1bj7, (one_byte_to_jis<J7::k7Bit, false>(ARGS)))
CODECONV_ENTRY(joqb1bji, (one_byte_to_jis<J7::k7BitEsc, false>(ARGS)))
CODECONV_ENTRY(joqej71b, (jis_to_one_byte<J7::k7Bit, true>(ARGS)))
CODECONV_ENTRY(joqej81b, (jis_to_one_byte<J7::k8Bit, true>(ARGS)))
CODECONV_ENTRY(joqeji1b, (jis_to_one_byte<J7::k7BitEsc, true>(ARGS)))
CODECONV_ENTRY(joqe1bj7, (one_byte_to_jis<J7::k7Bit, true>(ARGS)))
CODECONV_ENTRY(joqe1bji, (one_byte_to_jis<J7::k7BitEsc, true>(ARGS)))
