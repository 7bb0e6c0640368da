// The WRITE of a print file to the forms print engine: data records get
// the engine's line control from the statement's advancing and the forms
// control buffer's channel stops, plain data goes as a line write, print
// control records become a page control block or an overlay list.

#include <algorithm>
#include <cstring>

#include "print/files/presdispatch/forms_print.h"

namespace presdispatch {
namespace {

constexpr uint8_t kBefore = 0x80;
constexpr uint8_t kAdvanceMask = 0x60;
constexpr uint8_t kNewPage = 0x60;
constexpr uint8_t kChannel = 0x20;
// The line control's number has three digits: longer moves go in parts.
constexpr uint32_t kMostLines = 999;
const uint8_t kNoData[2] = {0, 0};

void put_line_control(ZELP_CONTROL_RECORD& control, char letter, uint32_t number) {
  number = std::min(number, kMostLines);
  char text[6] = {letter, char('0' + number / 100), char('0' + number / 10 % 10), char('0' + number % 10), 0, 0};
  std::memcpy(control.line_control, text, 6);
}

void put_word(ZELP_CONTROL_RECORD& control, const char (&word)[7]) { std::memcpy(control.line_control, word, 6); }

// A line control alone (message kind blank, no data).
int32_t send_line_control(PSCA* psca) {
  ZELP_CONTROL_RECORD& control = print_work_area(psca)->control;
  std::memset(control.message_kind, ' ', 2);
  control.data_length = 0;
  return engine_call(psca, kZelpLWrite, const_cast<uint8_t*>(kNoData));
}

int32_t page_eject(PSCA* psca) {
  put_word(print_work_area(psca)->control, "BPAG  ");
  return send_line_control(psca);
}

// Moves of more lines than one line control holds: the part above the last
// 999 lines, sent alone in moves of at most 999.
int32_t send_extra_lines(PSCA* psca, char letter, uint32_t count) {
  while (count > kMostLines) {
    uint32_t part = std::min(count - kMostLines, kMostLines);
    put_line_control(print_work_area(psca)->control, letter, part);
    if (int32_t answer = send_line_control(psca); answer != 0) return answer;
    count -= part;
  }
  return 0;
}

// The line control of a data record; a page eject or the lines above 999
// it needs go first. `after_lines` receives the lines a BEFORE move owes
// past 999.
int32_t position(PSCA* psca, uint32_t& after_lines) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  ZELP_CONTROL_RECORD& control = work->control;
  uint8_t flags = psca->write_flags;
  uint32_t value = psca->advancing;
  uint8_t advance = flags & kAdvanceMask;
  uint32_t first = work->top_of_form ? line_of(work, 1, 0) : 0;
  char letter = 'P';
  uint32_t number = 0;
  if (flags & kBefore) {
    if (work->top_of_form) {
      number = first;
      work->positioning_owed = 1;
    } else if (advance == kNewPage) {
      put_word(control, "BPAG  ");
      work->top_of_form = 1;
      return 0;
    } else if (advance == kChannel) {
      letter = 'B';
      work->positioning_owed = 1;
    } else {
      letter = 'B';
      number = value;
      after_lines = value > kMostLines ? value - kMostLines : 0;
      number = std::min(value, kMostLines);
    }
  } else if (advance == kNewPage) {
    number = first != 0 ? first : line_of(work, 1, 0);
  } else if (advance == kChannel) {
    uint32_t from = work->top_of_form ? first : control.current_line;
    number = line_of(work, value, from);
    if ((number <= first && !work->page_control_sent) || number == control.current_line) {
      if (int32_t answer = page_eject(psca); answer != 0) return answer;
    }
  } else {
    letter = 'A';
    uint32_t count = work->top_of_form ? value + first - 1 : value;
    if (int32_t answer = send_extra_lines(psca, 'A', count); answer != 0) return answer;
    number = count > kMostLines ? kMostLines : count;
  }
  put_line_control(control, letter, number);
  work->top_of_form = 0;
  return 0;
}

// The positioning a BEFORE record owes after it.
int32_t owed_positioning(PSCA* psca) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  ZELP_CONTROL_RECORD& control = work->control;
  uint8_t advance = psca->write_flags & kAdvanceMask;
  uint32_t value = psca->advancing;
  uint32_t extra = 0;
  if (advance == kNewPage) {
    put_word(control, "BPAG  ");
    work->top_of_form = 1;
  } else if (advance == kChannel) {
    put_line_control(control, 'P', line_of(work, value, control.current_line));
  } else {
    put_line_control(control, 'B', std::min(value, kMostLines));
    extra = value > kMostLines ? value - kMostLines : 0;
  }
  work->positioning_owed = 0;
  if (int32_t answer = send_line_control(psca); answer != 0) return answer;
  return send_extra_lines(psca, 'B', extra + (extra > 0 ? kMostLines : 0));
}

void put_record_names(PSCA* psca, ZELP_CONTROL_RECORD& control, size_t unit_length, const char* first_page) {
  const PSCA_AREA3* area3 = psca->area3;
  bool blank = std::all_of(area3->item_2, area3->item_2 + unit_length, [](char c) { return c == ' '; });
  std::memcpy(control.unit_name, blank ? first_page : area3->item_2, std::min<size_t>(unit_length, 6));
  if (unit_length > 6) std::memcpy(control.reserved_8, (blank ? first_page : area3->item_2) + 6, unit_length - 6);
  std::memcpy(control.form_name, area3->format_name, 8);
}

// A data record (kind space) or plain data (kind "2").
int32_t write_data(PSCA* psca, bool plain) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  ZELP_CONTROL_RECORD& control = work->control;
  if (!plain) put_record_names(psca, control, 6, "@FSTPG");
  if (psca->write_flags == kNewPage && !work->page_control_sent) {
    if (int32_t answer = page_eject(psca); answer != 0) return answer;
    work->top_of_form = 0;
  }
  uint32_t after_lines = 0;
  if (int32_t answer = position(psca, after_lines); answer != 0) return answer;
  if (plain) {
    std::memset(control.message_kind, ' ', 2);
    control.data_length = 0;
  } else {
    std::memcpy(control.message_kind, "PW", 2);
    control.data_length = psca->record_length;
  }
  if (int32_t answer = engine_call(psca, plain ? kZelpLWrite : kZelpWrite, psca->record); answer != 0) return answer;
  if (after_lines > 0) {
    if (int32_t answer = send_extra_lines(psca, 'B', after_lines + kMostLines); answer != 0) return answer;
  }
  if (work->positioning_owed) {
    if (int32_t answer = owed_positioning(psca); answer != 0) return answer;
  }
  work->page_control_sent = 0;
  return 0;
}

// A destination that takes records raw: the advancing as a word of its own.
int32_t write_raw(PSCA* psca, bool plain) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  ZELP_CONTROL_RECORD& control = work->control;
  put_record_names(psca, control, 8, plain ? psca->area3->item_2 : "@FSTPG  ");
  uint8_t flags = psca->write_flags;
  char when = (flags & kBefore) ? 'B' : 'A';
  uint8_t advance = flags & kAdvanceMask;
  uint32_t value = psca->advancing;
  if (advance == kNewPage) {
    char word[6] = {when, 'P', 'A', 'G', 0, 0};
    std::memcpy(control.line_control, word, 6);
  } else if (advance == kChannel) {
    char word[6] = {'C', when, char('0' + value / 10 % 10), char('0' + value % 10), 0, 0};
    std::memcpy(control.line_control, word, 6);
  } else {
    put_line_control(control, when, value);
  }
  if (plain) {
    std::memset(control.message_kind, ' ', 2);
    control.data_length = psca->status_area->data_length;
  } else {
    std::memcpy(control.message_kind, "PW", 2);
    control.data_length = psca->record_length;
  }
  return engine_call(psca, plain ? kZelpLWrite : kZelpWrite, psca->record);
}

int32_t write_control_record(PSCA* psca) {
  FORMS_PRINT_WORK_AREA* work = print_work_area(psca);
  if (psca->record_length < 2) return fail(psca, kErrorShortControlRecord);
  work->control.data_length = 0;
  bool overlays = false;
  if (uint8_t error = convert_control_record(psca, work, &overlays); error != 0) return fail(psca, error);
  std::memset(work->control.message_kind, ' ', 2);
  int32_t answer = overlays ? engine_call(psca, kZelpChgovl, &work->overlays)
                            : engine_call(psca, kZelpPgctl, &work->page_control);
  if (answer != 0) return answer;
  work->page_control_sent = 1;
  return 0;
}

}  // namespace

int32_t write_print_file_record(PSCA* psca) {
  if (print_work_area(psca) == nullptr) return fail(psca, kErrorNoDestination);
  bool raw = (psca->extension->destination_mode & PSCA_DESTINATION_RAW_WRITE) != 0;
  switch (psca->status_area->record_kind) {
    case ' ': return raw ? write_raw(psca, false) : write_data(psca, false);
    case '2': return raw ? write_raw(psca, true) : write_data(psca, true);
    case '1': return write_control_record(psca);
    default: return fail(psca, kErrorWriteType);
  }
}

}  // namespace presdispatch
