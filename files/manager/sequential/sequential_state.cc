/*
 * Keeps the process-wide settings and answers questions about the current file and open. A setting
 * lasts until a later request carries a new value. The accessors go through current_file() on each
 * call, so a current file must be set, and the attach functions must have succeeded before
 * file_state() or open_state() is dereferenced.
 */
#include "files/manager/sequential/sequential_state.h"

#include <cstring>
#include <new>

#include "files/manager/library/cells.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/requests/request_parameters.h"

namespace filekeeper::sequential {
namespace {

ProcessSettings process_settings = ProcessSettings::defaults();

}  // namespace

ProcessSettings ProcessSettings::defaults() {
  ProcessSettings s;
  // Fills 17 of the 26 entries, from 8 (i = 0) to 72 (i = 16); the rest stay 0, which ends the
  // list.
  for (int i = 0; i < 17; ++i) s.tab_stops[i] = static_cast<uint8_t>(8 + 4 * i);
  return s;
}

ProcessSettings& settings() { return process_settings; }

void store_settings() {
  ProcessSettings& s = process_settings;
  if (auto v = number_parameter(kParmDefaultRecordForm)) s.default_form = static_cast<uint8_t>(*v);
  // An empty list, or one starting with 0, keeps the stops already set.
  if (Parameter stops = bytes_parameter(kParmTabStops); stops && !stops->empty() && (*stops)[0] != 0) {
    s.tab_stops.fill(0);
    // Stops at 25 entries so that the last one stays 0 as the terminator.
    for (size_t i = 0; i < stops->size() && i < 25 && (*stops)[i] != 0; ++i) s.tab_stops[i] = (*stops)[i];
  }
  if (auto v = number_parameter(kParmLongestLine)) s.longest_line = static_cast<uint16_t>(*v);
  if (auto v = number_parameter(kParmPageLength)) s.page_length = static_cast<uint16_t>(*v);
  if (auto v = number_parameter(kParmWrapWidth)) s.wrap_width = static_cast<uint16_t>(*v);
  if (auto v = number_parameter(kParmPrintOptions)) s.print_options = static_cast<uint16_t>(*v);
}

SequentialFile& file_state() { return *static_cast<SequentialFile*>(this_file().second_area); }
SequentialOpen& open_state() { return *static_cast<SequentialOpen*>(this_open().organization_data); }

// The mask keeps six bits, so the byte-order flags just above them cannot disturb the comparison.
uint32_t unit_size() { return ((this_file().record_format >> kFormatCodeSetShift) & 0x3F) == kCodeSetUcs2 ? 2 : 1; }
bool msb_first() { return (this_file().record_format & kFormatMsbFirst) != 0; }
bool is_device() { return (this_file().flags & kFilePrivateBuffer) != 0; }
bool is_blocked() { return (this_file().flags & kFileRecordNumbered) != 0; }

std::string file_name() {
  const OsFile& file = this_file().os;
  return file.full_name_length != 0 ? file.full_name.data() : file.working_name.data();
}
bool is_print_file() { return (this_file().record_format & kFormatPrint) != 0; }
bool shared_with_others() {
  return (this_file().flags & (kFilePrivateBuffer | kFileExclusiveOpen | kFileHeldExclusively)) == 0;
}

FmResultCode refresh_end_of_file() {
  SequentialFile& state = file_state();
  uint64_t size = 0;
  if (FmResultCode code = os_file_size(this_file().os, size); code != kFmOk) return code;
  // With the SUB at 100 and one-byte units, a size of 101 gives an end of 100. Any other size is
  // taken as it is, since the SUB is then no longer the file's last unit.
  if (state.sub_pending && size == state.sub_position + unit_size()) size = state.sub_position;
  state.end_of_file = size;
  return kFmOk;
}

FmResultCode attach_file_state() { return make_cell_object<SequentialFile>(this_file().second_area, kOwnerSharedFile); }
FmResultCode attach_open_state() { return make_cell_object<SequentialOpen>(this_open().organization_data, kOwnerOpen); }

}  // namespace filekeeper::sequential
