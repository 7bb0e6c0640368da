// libFuzzer target for the PDF417 compaction and symbol construction: the
// input is the caller's data; the first byte (when there are two or more)
// picks given columns and rows. The symbol record is on the heap with no
// slack, so AddressSanitizer catches a write past the codeword or row
// indicator arrays; every outcome must be 0, 16 or 17.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "forms/barcode/pdf417/pdf417_symbol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint8_t choice = data[0];
  ++data;
  --size;
  // A copy of exactly the data's size, so a read past its end is caught.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
  std::memcpy(copy.get(), data, size);
  auto symbol = std::make_unique<barsymbols::Pdf417Symbol>();
  std::memset(symbol.get(), 0, sizeof(barsymbols::Pdf417Symbol));
  uint16_t e = barsymbols::CompactPdf417(copy.get(), size, *symbol);
  if (e == 0) {
    int32_t columns = (choice & 0x80) ? 1 + (choice & 0x1F) : 0;
    int32_t rows = (choice & 0x40) ? 3 + (choice & 0x3F) : 0;
    e = barsymbols::FinishPdf417(*symbol, columns, rows);
    if (e == 0 && symbol->rows * symbol->columns > barsymbols::kPdf417MaxCodewords) std::abort();
  }
  if (e != 0 && e != 16 && e != 17) std::abort();
  return 0;
}
