// codeconv2: the JIS forms and Shift-JIS, both directions, plain and extended.
#include "forms/aux/codeconv/jis_forms.h"
#include "forms/aux/codeconv/pair_rules.h"
#include "forms/aux/codeconv/shift_jis_form.h"

namespace {
using namespace codeconv;
using J7 = JisForm;

// The shift state belongs to the JIS side and stays in the handle, while Shift-JIS output has no
// states. Text continued in a later call therefore needs the same handle.
template <JisForm F, bool Extended>
int32_t jis_to_sjis(ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,
                    uint32_t* out_left) {
  // The 8-bit form takes the rules that the reverse direction also uses; both 7-bit forms share
  // another set.
  const PairRules& r = F == JisForm::k8Bit ? rules::kKanaAsBytes : rules::kJis7ToSingleBytes;
  return convert_pair<JisReader<F>, ShiftJisWriter, Extended>(h, in, in_left, out, out_left, r);
}

template <JisForm F, bool Extended>
int32_t sjis_to_jis(ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,
                    uint32_t* out_left) {
  // Unlike 8-bit JIS, the 7-bit forms need different rules in each direction, so this set must not
  // be swapped with the one in jis_to_sjis.
  const PairRules& r = F == JisForm::k8Bit ? rules::kKanaAsBytes : rules::kShiftJisToJis7;
  return convert_pair<ShiftJisReader, JisWriter<F>, Extended>(h, in, in_left, out, out_left, r);
}

}  // namespace

// Names the parameters that CODECONV_ENTRY gives its body, so it works only inside that macro.
#define ARGS h, in, in_left, out, out_left
CODECONV_ENTRY(joqbj7sj, (jis_to_sjis<J7::k7Bit, false>(ARGS)))
CODECONV_ENTRY(joqbj8sj, (jis_to_sjis<J7::k8Bit, false>(ARGS)))
CODECONV_ENTRY(joqbjisj, (jis_to_sjis<J7::k7BitEsc, false>(ARGS)))
CODECONV_ENTRY(joqbsjj7, (sjis_to_jis<J7::k7Bit, false>(ARGS)))
CODECONV_ENTRY(joqbsjj8, (sjis_to_jis<J7::k8Bit, false>(ARGS)))
CODECONV_ENTRY(joqbsjji, (sjis_to_jis<J7::k7BitEsc, false>(ARGS)))
CODECONV_ENTRY(joqej7sj, (jis_to_sjis<J7::k7Bit, true>(ARGS)))
CODECONV_ENTRY(joqej8sj, (jis_to_sjis<J7::k8Bit, true>(ARGS)))
CODECONV_ENTRY(joqejisj, (jis_to_sjis<J7::k7BitEsc, true>(ARGS)))
CODECONV_ENTRY(joqesjj7, (sjis_to_jis<J7::k7Bit, true>(ARGS)))
CODECONV_ENTRY(joqesjj8, (sjis_to_jis<J7::k8Bit, true>(ARGS)))
CODECONV_ENTRY(joqesjji, (sjis_to_jis<J7::k7BitEsc, true>(ARGS)))
