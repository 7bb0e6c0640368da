// codeconv1: the JIS forms and EUC, both directions, plain and extended.
#include "forms/aux/codeconv/euc_form.h"
#include "forms/aux/codeconv/jis_forms.h"
#include "forms/aux/codeconv/pair_rules.h"

namespace {
using namespace codeconv;
using J7 = JisForm;

// Pairs a JIS reader with the EUC writer. F and Extended are template arguments, so each
// instantiation fixes its form, its rules and its use of the extension table at compile time.
template <JisForm F, bool Extended>
int32_t jis_to_euc(ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,
                   uint32_t* out_left) {
  // Only k8Bit has rules of its own; k7Bit and k7BitEsc share the 7-bit set.
  const PairRules& r = F == JisForm::k8Bit ? rules::kJis8ToEuc : rules::kJis7ToEuc;
  return convert_pair<JisReader<F>, EucWriter, Extended>(h, in, in_left, out, out_left, r);
}

// One rule set serves all three JIS targets here, so the form matters only to the writer.
template <JisForm F, bool Extended>
int32_t euc_to_jis(ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,
                   uint32_t* out_left) {
  return convert_pair<EucReader<>, JisWriter<F>, Extended>(h, in, in_left, out, out_left,
                                                         rules::kEucToJis);
}

}  // namespace

#define ARGS h, in, in_left, out, out_left
// The inner parentheses keep the comma between the template arguments from splitting the macro
// argument. The joqb names pass false for Extended, the joqe names true.
CODECONV_ENTRY(joqbj7uj, (jis_to_euc<J7::k7Bit, false>(ARGS)))
CODECONV_ENTRY(joqbj8uj, (jis_to_euc<J7::k8Bit, false>(ARGS)))
CODECONV_ENTRY(joqbjiuj, (jis_to_euc<J7::k7BitEsc, false>(ARGS)))
CODECONV_ENTRY(joqbujj7, (euc_to_jis<J7::k7Bit, false>(ARGS)))
CODECONV_ENTRY(joqbujj8, (euc_to_jis<J7::k8Bit, false>(ARGS)))
CODECONV_ENTRY(joqbujji, (euc_to_jis<J7::k7BitEsc, false>(ARGS)))
CODECONV_ENTRY(joqej7uj, (jis_to_euc<J7::k7Bit, true>(ARGS)))
CODECONV_ENTRY(joqej8uj, (jis_to_euc<J7::k8Bit, true>(ARGS)))
CODECONV_ENTRY(joqejiuj, (jis_to_euc<J7::k7BitEsc, true>(ARGS)))
CODECONV_ENTRY(joqeujj7, (euc_to_jis<J7::k7Bit, true>(ARGS)))
CODECONV_ENTRY(joqeujj8, (euc_to_jis<J7::k8Bit, true>(ARGS)))
CODECONV_ENTRY(joqeujji, (euc_to_jis<J7::k7BitEsc, true>(ARGS)))
