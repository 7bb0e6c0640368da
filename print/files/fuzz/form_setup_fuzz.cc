// libFuzzer target of the GDI form set-up: a program writes print control
// records, and the runtime options they name (papers, document names, FCB
// texts) are the user's, so any record with any option values must be
// checked and applied without a fault or a read beyond the record or the
// tables. The printer and the document restart are stand-ins here; what is
// checked is the result, that the record is never changed, and that a
// record in error changes nothing.
//
// Input: a flags byte (0x01 the options are set, 0x02 the printer prints on
// both sides, 0x04 HOPPER_COMPATIBILITY, 0x08 FCB lines, 0x10 a default FCB,
// 0x20 text aligned to the top), the length n of the option value, n bytes
// of value, then the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "print/files/gdi/form_setup/form_setup.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/gdi/write/gdi_write.h"
#include "print/files/gdi/printer_setup/paper_codes.h"

namespace {

struct FuzzOptions {
  bool set = false;
  std::string value;
};
FuzzOptions g_options;
bool g_two_sided = false;

int32_t option_service(PCB*, int32_t, const void*, void* value, int32_t, int32_t size, int32_t, int32_t) {
  if (!g_options.set) return -1;
  size_t n = std::min(g_options.value.size(), static_cast<size_t>(size > 0 ? size : 0));
  std::memcpy(value, g_options.value.data(), n);
  return static_cast<int32_t>(g_options.value.size());
}

}  // namespace

// The services the form set-up calls beyond its own file.
namespace printfiles {

void* file_memory(RCB*, bool, uint32_t size) { return std::calloc(1, size); }
void free_file_memory(RCB*, bool, void* block) { std::free(block); }
uint32_t digits_to_number(uint32_t length, const char* text) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < length; ++i) value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  return value;
}
int32_t list_printer_papers(GdiFileState*, std::vector<PrinterPaper>& papers) {
  papers = {{9, "iso_a4_210x297mm"}, {1, "na_letter_8.5x11in"}, {256, "custom_tray"}};
  return 0;
}
int32_t printer_duplex(GdiFileState*) { return g_two_sided ? 1 : 0; }
int32_t restart_print_document(PROGRAM_CONTROL_AREA*, GdiFileState* state, std::string_view, char (&name)[4],
                               std::string_view document) {
  if (document.size() > 128) __builtin_trap();
  std::memcpy(state->overlay_in_force, name, 4);
  return 0;
}

}  // namespace printfiles

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace printfiles;
  if (size < 2) return 0;
  uint8_t flags = data[0];
  size_t n = std::min<size_t>(data[1], size - 2);
  g_options.set = (flags & 0x01) != 0;
  g_options.value.assign(reinterpret_cast<const char*>(data + 2), n);
  g_two_sided = (flags & 0x02) != 0;
  std::vector<char> record(data + 2 + n, data + size);  // exactly sized, so ASan sees any overread
  std::vector<char> copy = record;

  static PCB pcb{};
  pcb.vector.QTR1AENV = option_service;
  PROGRAM_CONTROL_AREA area{};
  area.pcb = &pcb;
  GdiPageState page{};
  if (flags & 0x04) page.hopper_flags = 0x80;
  if (flags & 0x08) page.settings |= PAGE_FCB_LINES;
  if (flags & 0x20) page.settings |= PAGE_TEXT_TOP;
  PrinterSettings current{}, saved{}, work{};
  std::strcpy(current.media, "na_letter_8.5x11in");
  current.paper_size = 1;
  current.orientation = current.copies = current.sides = 1;
  current.scale = 100;
  uint8_t lpi[200] = {66, 6}, channels[200] = {66};
  for (int k = 1; k <= 66; ++k) lpi[k] = 6;
  channels[4] = 1;
  auto* state = static_cast<GdiFileState*>(std::calloc(1, sizeof(GdiFileState)));
  state->page_state = &page;
  state->devmode_size = sizeof(PrinterSettings);
  state->devmode_current = &current;
  state->devmode_saved = &saved;
  state->devmode_work = &work;
  state->dpi_y = state->dpi_x = 600;
  std::memcpy(state->direction_code, "LLLL", 4);
  std::memcpy(state->overlay_in_force, "    ", 4);
  if (flags & 0x10) {
    state->lpi_table = lpi;
    state->channel_table = channels;
    state->fcb_form_length = 110;
  }
  FileControlBlock file{};
  file.work_area = state;
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(state), reinterpret_cast<uint8_t*>(state + 1));
  GdiPageState page_before = page;

  int32_t result = set_up_form(&area, &file, std::string_view(record.data(), record.size()));

  if (record != copy) __builtin_trap();
  bool known = (result >= 0 && result <= 30) || result == 96 || result == 98 || result == 99;
  if (!known) __builtin_trap();
  if (result >= 1 && result <= 30) {
    bool unchanged = std::memcmp(before.data(), state, sizeof(GdiFileState)) == 0 &&
                     std::memcmp(&page_before, &page, sizeof page) == 0;
    if (!unchanged && result != 21) __builtin_trap();  // 21 may follow the settings' copy (no such paper)
  }
  std::free(state->record_lpi_table);
  std::free(state->record_channel_table);
  std::free(state);
  return 0;
}
