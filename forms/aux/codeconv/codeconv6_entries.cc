// codeconv6: a code set into itself through the extension table alone. The
// plain form refuses; the extended form needs an enabled table.
#include "forms/aux/codeconv/table_driven.h"

namespace {
using namespace codeconv;

int32_t refuse(ConversionHandle* h) {
  h->errorCode = kErrorNotSupported;
  h->stopLength = 0;
  return -1;
}

// Without a table nothing is converted and nothing but the error is stored.
int32_t through_table(ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,
                      uint32_t* out_left) {
  h->substitutionCount = 0;
  const ExtensionTable* table = choose_extension_table(*h);
  if (table == nullptr) {
    h->errorCode = kErrorNoTables;
    return -1;
  }
  return run_entry(h, in, in_left, out, out_left, TableDrivenStep(*h, *table));
}

}  // namespace

CODECONV_ENTRY(joqbusus, ((void)in, (void)in_left, (void)out, (void)out_left, refuse(h)))
CODECONV_ENTRY(joqeusus, (through_table(h, in, in_left, out, out_left)))
