// libFuzzer target of the print control records a program writes to a
// print file routed to the forms print engine: "I1", "I2" and "S1" records
// of any length and content, with any overlay type and forms control
// buffer text, checked into the page control block or the overlay list.
// The input's first byte chooses the destination mode and the overlay type;
// the rest is the record, then after a byte 0x1F the FCB text. Every input
// must be answered with 0 or a field's error code, reading nothing past the
// record, and a page control block's line table must be one of the file's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "print/files/presdispatch/forms_print.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* kOverlayTypes[] = {"    ", "NONE", "KOL ", "AB C"};
  uint8_t choice = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = rest.find('\x1F');
  // The record in a buffer of its own length, so a read past it is caught.
  std::vector<uint8_t> record(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(std::min(split, rest.size())));
  if (record.size() < 2) record.resize(2, ' ');
  std::string fcb = split == std::string::npos ? std::string() : rest.substr(split + 1);

  PSCA psca{};
  PSCA_EXTENSION extension{};
  psca.extension = &extension;
  extension.destination_mode = (choice & 0x01) ? PSCA_DESTINATION_RAW_WRITE : 0;
  std::memcpy(psca.overlay_type, kOverlayTypes[(choice >> 1) & 3], 4);
  psca.fcb_text = (choice & 0x08) ? fcb.c_str() : nullptr;
  psca.record = record.data();
  psca.record_length = static_cast<uint32_t>(record.size());
  auto* work = static_cast<presdispatch::FORMS_PRINT_WORK_AREA*>(std::calloc(1, sizeof(presdispatch::FORMS_PRINT_WORK_AREA)));
  work->open_fcb_given = (choice & 0x10) ? 1 : 0;
  work->open_lines[0] = 66;
  bool overlays = false;
  uint8_t error = presdispatch::convert_control_record(&psca, work, &overlays);
  if (error == 0 && !overlays) {
    const uint8_t* table = work->page_control.line_table;
    if (table != presdispatch::builtin_line_table() && table != work->open_lines && table != work->record_lines) {
      std::abort();
    }
  }
  if (error == 0 && overlays && (work->overlays.count < 1 || work->overlays.count > 16)) std::abort();
  std::free(work);
  return 0;
}
