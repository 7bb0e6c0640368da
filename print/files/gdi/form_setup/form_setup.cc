// The form set-up of a GDI print file: a print control record is checked
// (with SIZE and DOC-INFO looked up as runtime options), then an "I1" record
// rebuilds the printer settings from the printer's own and sets the page
// model, an "S1" record names the overlay only, and every accepted record
// restarts the print document.
//
// Distances of WDTH and OFST are 1/1440 inch; in device units they are
// v x dpi_y x 5 / 7200, in 32-bit unsigned arithmetic, the vertical
// resolution serving for horizontal distances too.

#include "print/files/gdi/form_setup/form_setup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "print/files/control/print_control_record.h"
#include "print/files/fcb/forms_control_buffer.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/gdi/write/gdi_write.h"
#include "print/files/gdi/printer_setup/paper_codes.h"

namespace printfiles {
namespace {

constexpr int32_t kPaperValueRoom = 128;
constexpr int32_t kDocumentValueRoom = 128;
constexpr int32_t kFcbTextRoom = 2048;
constexpr uint32_t kElevenInches = 110;

int32_t spaces_in(RecordField field) {
  return static_cast<int32_t>(std::count(field.bytes, field.bytes + field.length, ' '));
}

// The runtime option named `prefix` and the field; the name's length is
// that of both less the field's spaces, as the option service is asked.
int32_t read_field_option(PCB* pcb, std::string_view prefix, RecordField field, char* value, int32_t size) {
  std::string name(prefix);
  name.append(reinterpret_cast<const char*>(field.bytes), field.length);
  auto length = static_cast<int32_t>(name.size()) - spaces_in(field);
  return pcb->vector.QTR1AENV(pcb, OPTION_GET, name.c_str(), value, length, size, 0, 0);
}

// What the checks read of the options, for the steps after them.
struct SetupOptions {
  PCB* pcb;
  char paper[kPaperValueRoom + 1];
  char document[kDocumentValueRoom + 2];
  int32_t document_length;
};

int32_t paper_option(void* context, RecordField size) {
  auto* o = static_cast<SetupOptions*>(context);
  std::memset(o->paper, 0, sizeof o->paper);
  return read_field_option(o->pcb, "@PRN_FormName_", size, o->paper, kPaperValueRoom);
}

int32_t document_option(void* context, RecordField doc_info) {
  auto* o = static_cast<SetupOptions*>(context);
  std::memset(o->document, 0, sizeof o->document);
  o->document_length = read_field_option(o->pcb, "@ZEV_DocumentName_", doc_info, o->document, kDocumentValueRoom);
  return o->document_length;
}

void set_bit(uint8_t& flags, uint8_t bit, bool on) {
  flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

uint32_t distance(const GdiFileState* s, const uint8_t* digits) {
  uint32_t v = digits_to_number(4, reinterpret_cast<const char*>(digits));
  return v * static_cast<uint32_t>(s->dpi_y) * 5u / 7200u;
}

// The FCB of a record: 0, 96 (its option is not set, too long or invalid)
// or 98. A failure clears the loaded name, so that the next record naming
// an FCB reads it again.
int32_t load_record_fcb(PROGRAM_CONTROL_AREA* area, GdiFileState* s, RecordField fcb) {
  uint32_t dpi = static_cast<uint32_t>(s->dpi_y);
  if (fcb.blank()) {
    std::memset(s->record_fcb_name, ' ', sizeof s->record_fcb_name);
    if (s->lpi_table != nullptr) {
      s->page_length = static_cast<uint32_t>(s->fcb_form_length) * dpi / 10;
      s->lpi_in_use = s->lpi_table;
      s->channel_in_use = s->channel_table;
      s->write_flags |= WRITE_FCB_LOADED;
    } else {
      s->page_length = dpi * kElevenInches / 10;
      s->lpi_in_use = s->builtin_lpi;
      s->channel_in_use = s->builtin_channels;
      s->write_flags &= static_cast<uint8_t>(~WRITE_FCB_LOADED);
    }
    return 0;
  }
  if (std::memcmp(fcb.bytes, s->record_fcb_name, sizeof s->record_fcb_name) == 0) {
    s->lpi_in_use = s->record_lpi_table;
    s->channel_in_use = s->record_channel_table;
    s->write_flags |= WRITE_FCB_LOADED;
    return 0;
  }
  bool thread_memory = per_thread(s);
  auto* text = static_cast<char*>(file_memory(area, thread_memory, kFcbTextRoom + 1));
  int32_t code = text == nullptr ? kPrintNoMemory : 0;
  if (code == 0) {
    int32_t length = read_field_option(area->pcb, "FCB", fcb, text, kFcbTextRoom);
    if (length < 0 || length > kFcbTextRoom - 1) code = kPrintFcbRejected;
    if (code == 0) {
      text[length] = '\0';
      if (s->record_lpi_table == nullptr) {
        s->record_lpi_table = static_cast<uint8_t*>(file_memory(area, thread_memory, kFcbTableSize));
        s->record_channel_table = static_cast<uint8_t*>(file_memory(area, thread_memory, kFcbTableSize));
      }
      if (s->record_lpi_table == nullptr || s->record_channel_table == nullptr) code = kPrintNoMemory;
    }
    if (code == 0) {
      int32_t form = ParseFcbDefinition(text, s->record_lpi_table, s->record_channel_table);
      if (form < 0) {
        code = kPrintFcbRejected;
      } else {
        s->page_length = dpi * static_cast<uint32_t>(form) / 10;
        std::memcpy(s->record_fcb_name, fcb.bytes, sizeof s->record_fcb_name);
        s->lpi_in_use = s->record_lpi_table;
        s->channel_in_use = s->record_channel_table;
        s->write_flags |= WRITE_FCB_LOADED;
      }
    }
    free_file_memory(area, thread_memory, text);
  }
  if (code != 0) std::memset(s->record_fcb_name, 0, sizeof s->record_fcb_name);
  return code;
}

// The paper of SIZE: a paper the printer names exactly as the option's
// value, else the code of a known SIZE. 0, 21 (the printer has no paper of
// that name), 98 or 99.
int32_t choose_paper(GdiFileState* s, RecordField size, SetupOptions& options) {
  PrinterSettings& settings = *s->devmode_saved;
  if (paper_option(&options, size) < 1) {
    static constexpr struct {
      std::string_view size;
      int32_t code;
    } kSizes[] = {{"A3 ", 8}, {"A4 ", 9}, {"A5 ", 11}, {"B4 ", 12}, {"B5 ", 13}, {"LTR", 1}};
    for (const auto& known : kSizes) {
      if (size.is(known.size)) settings.paper_size = known.code;
    }
    return 0;
  }
  std::vector<PrinterPaper> papers;
  if (int32_t code = list_printer_papers(s, papers); code != 0) return code;
  // The whole name, byte for byte: the value and one NUL.
  size_t length = strnlen(options.paper, kPaperValueRoom);
  for (const PrinterPaper& paper : papers) {
    if (length < sizeof paper.name && std::memcmp(paper.name, options.paper, length + 1) == 0) {
      settings.paper_size = paper.code;
      return 0;
    }
  }
  return 21;
}

bool portrait(RecordField pfrm) { return pfrm.is("P ") || pfrm.is("PZ"); }

// dmDuplex 2 or 3 of SIDE 'B': the binding edge of the page form decides.
int32_t duplex_by_binding(const GdiFileState* s, RecordField pfrm) {
  bool first_letter_rule = portrait(pfrm) || (pfrm.blank() && s->devmode_saved->orientation == 1);
  if (first_letter_rule) {
    char a = s->direction_code[0];
    return a == 'L' || a == 'R' ? 2 : 3;
  }
  char c = s->direction_code[2];
  return c == 'U' || c == 'D' ? 2 : 3;
}

void apply_sides(GdiFileState* s, const uint8_t* r, RecordField pfrm) {
  uint8_t side = r[i1::kSide];
  if (side == ' ') return;
  PrinterSettings& settings = *s->devmode_saved;
  GdiPageState* page = s->page_state;
  if (side == 'F' || printer_duplex(s) != 1) {
    settings.sides = 1;
    set_bit(page->settings, PAGE_BINDING_SHIFT, false);
    return;
  }
  settings.sides = side == 'V' ? 2 : side == 'H' ? 3 : duplex_by_binding(s, pfrm);
  // Two-sided printing makes one copy, whatever C-NO asks for.
  settings.copies = 1;
  if (r[i1::kPost] == 'B') page->page_side_flags |= PAGE_BLANK_FIRST;
  set_bit(page->settings, PAGE_BINDING_SHIFT, true);
}

// PRTA 'L' on the papers that have it skips the first lines of every page.
void apply_top_skip(GdiFileState* s, const uint8_t* r, RecordField pfrm, RecordField size) {
  bool skip = r[i1::kPrta] == 'L' && ((size.is("A4 ") && (pfrm.is("LP") || pfrm.is("LZ"))) ||
                                      (size.is("B4 ") && (pfrm.is("L ") || pfrm.is("LZ"))));
  set_bit(s->write_flags, WRITE_TOP_SKIP, skip);
  if (!skip) return;
  uint32_t dpi = static_cast<uint32_t>(s->dpi_y);
  uint32_t skipped = 0;
  if (s->write_flags & WRITE_EIGHT_LPI) {
    skipped = 2 * dpi / 8;
  } else if (!(s->write_flags & WRITE_FCB_LOADED)) {
    skipped = 2 * dpi / 6;
  } else {
    // A spacing of 0 counts as six lines per inch.
    uint32_t k = s->lpi_in_use[1] != 0 ? s->lpi_in_use[1] : 6;
    skipped = (k == 6 || k == 8 ? 2 : 3) * dpi / k;
  }
  s->page_length = s->page_length > skipped ? s->page_length - skipped : 0;
}

// The origin and the binding shift of WDTH and OFST.
void apply_print_area(GdiFileState* s, const uint8_t* r, RecordField pfrm) {
  GdiPageState* page = s->page_state;
  RecordField width = field_at(r, i1::kWdth, 4);
  auto clear_shifted_pages = [&] {
    page->page_side_flags &= static_cast<uint8_t>(~(PAGE_SHIFT_ODD | PAGE_SHIFT_EVEN));
  };
  if (width.blank() || width.is("9999")) {
    s->origin_x = s->origin_y = 0;
    s->write_flags &= static_cast<uint8_t>(~WRITE_ORIGIN_AT_CORNER);
    clear_shifted_pages();
    return;
  }
  auto shift = static_cast<int32_t>(distance(s, r + i1::kWdth));
  clear_shifted_pages();
  bool by_portrait = portrait(pfrm);
  char a = s->direction_code[by_portrait ? 0 : 2];
  char b = s->direction_code[by_portrait ? 1 : 3];
  bool in_force = (page->settings & PAGE_BINDING_SHIFT) != 0;
  // Letter a: the bound edge of the odd (front) pages.
  s->origin_x = s->origin_y = 0;
  if (a == 'L' || (a == 'R' && in_force && b == 'L')) s->origin_x = shift;
  if (a == 'U' || (a == 'D' && in_force && b == 'U')) s->origin_y = shift;
  if ((a == 'R' && in_force && b == 'L') || (a == 'D' && in_force && b == 'U')) {
    page->page_side_flags |= PAGE_SHIFT_ODD;
  }
  // Letter b: the bound edge of the even (back) pages.
  s->binding_shift_x = s->binding_shift_y = 0;
  if (b == 'L' || (b == 'R' && a == 'L')) s->binding_shift_x = shift;
  if (b == 'U' || (b == 'D' && a == 'U')) s->binding_shift_y = shift;
  if ((b == 'R' && a == 'L') || (b == 'D' && a == 'U')) page->page_side_flags |= PAGE_SHIFT_EVEN;
  if (by_portrait || pfrm.is("L ") || pfrm.is("LZ")) {
    uint32_t first = by_portrait ? i1::kOfst : i1::kOfst + 8;
    s->origin_x += static_cast<int32_t>(distance(s, r + first));
    s->origin_y += static_cast<int32_t>(distance(s, r + first + 4));
  }
  s->write_flags |= WRITE_ORIGIN_AT_CORNER;
}

// The extended record's page form, paper, source, binding and sides.
int32_t apply_page_form(GdiFileState* s, const uint8_t* r, SetupOptions& options) {
  PrinterSettings& settings = *s->devmode_saved;
  RecordField pfrm = field_at(r, i1::kPfrm, 2);
  RecordField size = field_at(r, i1::kSize, 3);
  bool eight_lpi = false;
  if (!pfrm.blank()) {
    settings.orientation = r[i1::kPfrm] == 'P' ? 1 : 2;
    if (r[i1::kPfrm + 1] == 'Z') settings.scale = 80;
    eight_lpi = pfrm.is("LP");
  }
  set_bit(s->write_flags, WRITE_EIGHT_LPI, eight_lpi);
  if (!pfrm.blank()) {
    if (int32_t code = choose_paper(s, size, options); code != 0) return code;
  }
  if (s->page_state->hopper_flags & 0x80) settings.source[0] = '\0';
  RecordField bind = field_at(r, i1::kBind, 4);
  if (!bind.blank()) std::memcpy(s->direction_code, bind.bytes, 4);
  apply_sides(s, r, pfrm);
  apply_top_skip(s, r, pfrm, size);
  apply_print_area(s, r, pfrm);
  return 0;
}

int32_t apply_information(PROGRAM_CONTROL_AREA* area, GdiFileState* s, std::string_view record,
                          SetupOptions& options) {
  const auto* r = reinterpret_cast<const uint8_t*>(record.data());
  std::memcpy(s->devmode_saved, s->devmode_current, static_cast<size_t>(s->devmode_size));
  int32_t copies = field_at(r, i1::kCno, 3).value();
  s->devmode_saved->copies = copies == 0 ? 1 : copies;
  if (int32_t code = load_record_fcb(area, s, field_at(r, i1::kFcb, 4)); code != 0) return code;
  bool extended = r[i1::kMode] == '1';
  if (extended) {
    if (int32_t code = apply_page_form(s, r, options); code != 0) return code;
  }
  char overlay[4];
  std::memcpy(overlay, r + i1::kFovl, sizeof overlay);
  bool named = extended && !field_at(r, i1::kDocInfo, 4).blank();
  std::string_view document(options.document, named ? static_cast<size_t>(std::min(options.document_length,
                                                                                     kDocumentValueRoom))
                                                    : 0);
  return restart_print_document(area, s, record, overlay, document);
}

}  // namespace

int32_t set_up_form(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, std::string_view record) {
  GdiFileState* s = gdi_state_of(file);
  SetupOptions options{};
  options.pcb = area->pcb;
  FormSetupRules rules{paper_option, document_option, &options};
  PrintControlRequest request{};
  request.flags = CCTL_FID_FORBIDDEN | CCTL_FORM_FIELD;
  request.record = record.data();
  request.length = static_cast<uint32_t>(record.size());
  if (PrintControlResult result = check_print_control_record(request, &rules); result != PCR_VALID) return result;
  if (record[0] == 'I') return apply_information(area, s, record, options);
  // An overlay list names the overlay of the new document's pages only.
  char overlay[4];
  std::memcpy(overlay, record.data() + s1::kNames, sizeof overlay);
  return restart_print_document(area, s, record, overlay, {});
}

}  // namespace printfiles
