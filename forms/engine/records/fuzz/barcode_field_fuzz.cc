// One bar code, postal code, identification or protection field written
// from arbitrary bytes on a PDF session of the sample form: byte 0 picks
// the writer (the field AMOUNT turned into its item kind), byte 1 the
// symbol kind (one of the table's, or the byte as it is), the next 48
// bytes the item's attribute bytes from record offset 112, and the rest is
// the record. Sessions take turns with printer information of different
// bar code settings (an FNC character missing, every length mode, ratios,
// gaps, quiet zones). The symbols go through the drawing library's
// stand-in; every write must leave a status and read nothing past the
// record.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "forms/engine/records/fuzz/fuzz_session.h"
#include "forms/engine/session/session_block.h"
#include "forms/engine/session/session_entries.h"

namespace {

using namespace formengine;

constexpr size_t kHeader = 2 + form_model::kLargeTail;
constexpr int kWritesPerSession = 64;
constexpr int kSettings = 4;

const char* const kBarSettings[kSettings] = {
    "",
    "BARFNC2 00\nBARQRDATALEN NL1\n",
    "BAR128DATALEN LEN\nBARQRDATALEN LEN\nBARPDFDATALEN LEN\nBARMAXIDATALEN LEN\n",
    ("BAR128DATALEN NL2\nBARQRDATALEN NL2\nBARPDFDATALEN NL1\nBARMAXIDATALEN NL2\nBARNWRATIO 0502\nBARGAP 99999\n"
     "BARQZONE O\nBARCHKNOC128 Y\nBARARRANGEMENT L\nRECCNTLPRIOR Y\n"),
};

const std::string& folder() {
  static const std::string path = [] {
    const std::string made = fuzz_support::pdf_folder("barcode-field-fuzz", {"libbarsymbols.so"});
    std::filesystem::copy_file(SAMPLE_FORM, made + "/SAMPLE.pmd");
    for (int i = 0; i < kSettings; ++i)
      std::ofstream(made + "/printer" + std::to_string(i) + ".ini")
          << fuzz_support::pdf_stream_lines(made) << fuzz_support::form_folder_lines(made) << kBarSettings[i];
    return made;
  }();
  return path;
}

struct Session : fuzz_support::Session {
  int settings = 0;
};

void put(forms::ZelpCtlRec& ctl, size_t at, const void* bytes, size_t length) {
  std::memcpy(forms::control_field(ctl, at), bytes, length);
}

using fuzz_support::check_status;

int32_t write(Session& s, forms::ZelpCtlRec* ctl, uint8_t* record, uint32_t length) {
  put(*ctl, 0, "  ", 2);
  put(*ctl, 2, "AMOUNT  ", 8);
  put(*ctl, 10, "SAMPLE  ", 8);
  put(*ctl, 18, "    ", 4);
  put(*ctl, 92, &length, 4);
  const int32_t result = ZelpWriteLib(s.handle, ctl, record);
  check_status(*ctl);
  return result;
}

Session& session() {
  static Session s;
  if (s.handle != -1 && s.writes < kWritesPerSession) return s;
  // Each session takes the next set of bar code settings.
  s.settings = (s.settings + 1) % kSettings;
  fuzz_support::reopen(s, folder() + "/printer" + std::to_string(s.settings) + ".ini");
  // The first write loads the form.
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  uint8_t amount[] = "1234";
  write(s, ctl.get(), amount, 4);
  return s;
}

// The field AMOUNT of the loaded form.
form_model::PMedItem* amount(Session& s) {
  form_model::PMACSTBL* t = reinterpret_cast<Zelct*>(s.handle)->records.medium;
  const size_t stride = form_model::item_record_size(form_model::kTableSelector0);
  for (uint16_t i = 0; t != nullptr && i < t->item_counts[form_model::kTableSelector0]; ++i) {
    auto* f = reinterpret_cast<form_model::PMedItem*>(t->items[form_model::kTableSelector0] + i * stride);
    if (std::memcmp(f->head.name, "AMOUNT", 6) == 0) return f;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  Session& s = session();
  ++s.writes;
  form_model::PMedItem* f = amount(s);
  if (f == nullptr) return 0;
  static const form_model::PMedItem original = *f;
  static constexpr uint8_t kKinds[] = {form_model::kItemSelector16, form_model::kItemSelector8, form_model::kItemSelector4,
                                       form_model::kItemSelector1, form_model::kItemSelector2};
  static constexpr uint8_t kSymbols[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  194, 195, 197,
                                         198, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220};
  *f = original;
  f->head.kind = kKinds[data[0] % std::size(kKinds)];
  std::memcpy(f->large, data + 2, form_model::kLargeTail);
  if ((data[0] & 0x80) == 0) f->large[0] = kSymbols[data[1] % std::size(kSymbols)];
  const uint32_t length = static_cast<uint32_t>(size - kHeader);
  f->head.data_offset = 0;
  f->head.length = static_cast<uint16_t>(length < 0xFFFF ? length : 0xFFFF);
  auto record = std::make_unique<uint8_t[]>(length + 1);
  std::memcpy(record.get(), data + kHeader, length);
  auto ctl = std::make_unique<forms::ZelpCtlRec>();
  write(s, ctl.get(), length != 0 ? record.get() : nullptr, length);
  *f = original;
  return 0;
}
