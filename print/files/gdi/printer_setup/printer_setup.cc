// The printer set-up of an OPEN, for all its files at once: the process-wide
// state (made once), then per file the assignment text, the print
// information and font table names, the printer (by name, the default, or
// the first on a port), its settings record and device context, the print
// information settings, the text mode, the resolution, the font sets and the
// work blocks.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/errors/system_error.h"
#include "platform/print/printers.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/gdi/printer_setup/paper_codes.h"
#include "print/files/settings/print_information.h"

namespace printfiles {
namespace {

constexpr size_t kAssignmentRoom = 2048;
constexpr size_t kProfileValueRoom = 128;
constexpr uint32_t kPageStateSize = 256;
constexpr uint32_t kOverlayRequestSize = 68;

std::string option_value(PCB* pcb, const char* name, int32_t size) {
  return read_print_setting(pcb, {}, PrintSetting{"", name, ""}, size).text;
}

// The overlay print library: present only with all four entries.
void bind_overlay_library(GdiSharedState* shared) {
  GDI_SHARED_STATE_HEAD& head = shared->head;
  void* module = platform::os::load_library("overlayprintlib", reinterpret_cast<const void*>(&shared_state));
  if (module == nullptr) return;
  const char* names[] = {"Pr_SetOverlay", "Pr_ClearOverlay", "Pr_SetScale", "Pr_ClearScale"};
  for (int i = 0; i < 4; ++i) {
    head.overlay_entries[i] = platform::os::find_symbol(module, names[i]);
    if (head.overlay_entries[i] == nullptr) {
      platform::os::free_library(module);
      for (void*& entry : head.overlay_entries) entry = nullptr;
      return;
    }
  }
  head.overlay_library = module;
}

void read_shared_options(PROGRAM_CONTROL_AREA* area, GdiSharedState* shared) {
  PCB* pcb = area->pcb;
  uint8_t* s = shared->head.settings;
  std::string make = option_value(pcb, "@PrinterOutLineFont_MakeType", 32);
  s[SHARED_OUTLINE_MAKE_TYPE] = make.compare(0, 4, "FAST") == 0 ? 0xFF : 0;
  s[SHARED_FONT_FALLBACK] = option_value(pcb, "@ZEV_UnknownFont", 12) == "V20L11" ? 0x40 : 0x80;
  std::string ank = option_value(pcb, "@ZEV_PrinterANK_Size", 12);
  s[SHARED_ANK_SIZE] = ank == "TYPE-M" ? 0x40 : ank == "TYPE-PC" ? 0x20 : ank == "TYPE-G" ? 0x10 : 0x80;
  uint8_t national = (area->code_set & 0x1F) == CODE_SET_UNICODE ? 0x80 : 0;
  std::string mode = option_value(pcb, "@ZEV_PRINT_MODE_DEFAULT", 8);
  if (mode == "N") national |= 0x80;
  if (mode == "X") national &= 0x7F;
  std::string variant = option_value(pcb, "@ZEV_PRINT_NATIONAL_MODE", 8);
  if (variant == "MODE-1") national |= 0x40;
  else if (variant == "MODE-2") national |= 0x20;
  else if (variant == "PC") national |= 0x10;
  s[SHARED_NATIONAL_MODE] = national;
  bind_overlay_library(shared);
}

// Step 1: the process-wide state. Answers the lock status (0 or the lock's
// failure) or -98 when memory ran out.
}  // namespace

int32_t make_shared_state(PROGRAM_CONTROL_AREA* area, uint32_t* lock_error) {
  PCB* pcb = area->pcb;
  if (pcb->gdi_shared_state != nullptr) return 0;
  LockResult taken = take_lock(pcb, LOCK_PRINT_FILES);
  if (taken.result != 0) {
    *lock_error = taken.error;
    return taken.result;
  }
  bool no_memory = false;
  if (pcb->gdi_shared_state == nullptr) {
    void* block = nullptr;
    void* cache = nullptr;
    pcb->vector.QTR1MEMO(pcb, 0x8000E000u, &block, kSharedStateSize);
    if (block != nullptr) pcb->vector.QTR1MEMO(pcb, 0x8000E000u, &cache, sizeof(SharedFontCache));
    if (block != nullptr && cache == nullptr) pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
    if (cache == nullptr) {
      no_memory = true;
    } else {
      auto* shared = static_cast<GdiSharedState*>(block);
      shared->head.font_cache = cache;
      read_shared_options(area, shared);
      shared->head.run_unit_end = QTR5PGDI_yrunfinl;
      pcb->gdi_shared_state = &shared->head;
    }
  }
  LockResult released = release_lock(pcb, LOCK_PRINT_FILES);
  if (no_memory) return kSharedNoMemory;
  *lock_error = released.error;
  return released.result;
}

namespace {

// Step 2.2: the assignment text of a file, or nothing (code 97) for a
// file-identifier whose option is not set.
struct Assignment {
  std::string text;
  bool failed = false;                  // the file's status is set
};
Assignment assignment_text(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, GdiFileState* state, int32_t* code) {
  Assignment a;
  uint8_t kind = state->header.name_kind;
  std::string_view name(state->header.file_name, state->header.file_name_length);
  if ((area->code_set & 0x1F) == CODE_SET_UNICODE && (kind == ASSIGN_LITERAL || kind == ASSIGN_DATA_NAME)) {
    auto wide = platform::os::utf8_to_utf16(name);
    std::optional<std::string> ansi;
    if (wide && wide->size() <= 256) ansi = platform::os::utf16_to_ansi(*wide);
    if (!ansi || ansi->size() > kAssignmentRoom) {
      set_status(file, 127, "", OPEN_FILE_HANDLED | OPEN_STATE_MADE | OPEN_FAILED);
      set_extended_detail(area, file, "CNVER=FFFFFFFF");
      a.failed = true;
      return a;
    }
    name = a.text = *ansi;
  }
  switch (kind) {
    case ASSIGN_FILE_IDENTIFIER: {
      std::string terminated(name);
      SettingValue value = read_print_setting(area->pcb, {}, PrintSetting{"", terminated.c_str(), ""},
                                              static_cast<int32_t>(kAssignmentRoom));
      if (value.source == SettingSource::kDefault) *code = kSetupNoPrinter;
      a.text = value.text;
      break;
    }
    case ASSIGN_LITERAL: a.text = std::string(name.substr(0, kAssignmentRoom)); break;
    case ASSIGN_DATA_NAME: {
      a.text = std::string(name.substr(0, kAssignmentRoom));
      while (!a.text.empty() && (a.text.back() == ' ' || a.text.back() == '\0')) a.text.pop_back();
      break;
    }
    default: a.text.clear();
  }
  return a;
}

void store_name(GdiFileState* state, size_t& used, char*& field, std::string_view value) {
  size_t room = sizeof state->printer_strings - used;
  if (room == 0) return;
  size_t length = std::min(value.size(), room - 1);
  field = state->printer_strings + used;
  std::memcpy(field, value.data(), length);
  field[length] = '\0';
  used += length + 1;
}

// Step 3: the printer of an assignment text.
int32_t choose_printer(GdiFileState* state, std::string_view text, uint8_t kind,
                       std::unique_ptr<platform::print::Printer>& chosen) {
  std::memset(state->printer_strings, 0, sizeof state->printer_strings);
  state->printer_name = state->driver_name = state->port_name = nullptr;
  std::optional<platform::print::Printer> printer;
  if (text.size() >= 8 && equal_either_case(text.substr(0, 7), "PRTNAME") && text[7] == ':') {
    printer = platform::print::printer_named(text.substr(8));
    if (!printer) {
      // The name stays: opening it fails below.
      size_t used = 0;
      store_name(state, used, state->printer_name, text.substr(8));
      return kSetupNoPrinter;
    }
  } else if (kind == ASSIGN_PRINTER_GDI) {
    printer = platform::print::default_printer();
    if (!printer) return kSetupNoPrinter;
  } else {
    for (platform::print::Printer& candidate : platform::print::printers()) {
      if (candidate.driver.size() + 1 + candidate.port.size() >= kProfileValueRoom) return kSetupProfileFull;
      if (candidate.port.size() >= 5 && text.size() >= 5 && candidate.port.compare(0, 5, text.substr(0, 5)) == 0) {
        printer = std::move(candidate);
        break;
      }
    }
    if (!printer) return kSetupNoPrinter;
  }
  size_t used = 0;
  store_name(state, used, state->printer_name, printer->name);
  store_name(state, used, state->driver_name, printer->driver);
  store_name(state, used, state->port_name, printer->port);
  chosen = std::make_unique<platform::print::Printer>(std::move(*printer));
  return kSetupDone;
}

void copy_defaults(const platform::print::PageDefaults& d, PrinterSettings& s) {
  std::snprintf(s.media, sizeof s.media, "%s", d.media.c_str());
  s.width = d.width;
  s.length = d.length;
  s.left = d.left;
  s.top = d.top;
  s.right = d.right;
  s.bottom = d.bottom;
  s.orientation = d.orientation;
  s.copies = d.copies;
  s.sides = d.sides;
  s.scale = d.scale;
  std::snprintf(s.source, sizeof s.source, "%s", d.source.c_str());
  s.color = d.color;
  s.dpi_x = d.dpi_x;
  s.dpi_y = d.dpi_y;
  s.paper_size = paper_code_of(d.media);
}

int32_t to_pixels(int32_t hundredths_mm, int32_t dpi) {
  return static_cast<int32_t>(static_cast<int64_t>(hundredths_mm) * dpi / 2540);
}

}  // namespace

platform::gdi::DeviceContext* create_printer_dc(const PrinterSettings& s, const platform::print::Printer& printer) {
  platform::gdi::PrinterPage page;
  bool landscape = s.orientation == 2;
  int32_t width = landscape ? s.length : s.width;
  int32_t length = landscape ? s.width : s.length;
  page.dpi_x = s.dpi_x;
  page.dpi_y = s.dpi_y;
  page.sheet_width = to_pixels(width, s.dpi_x);
  page.sheet_height = to_pixels(length, s.dpi_y);
  page.offset_x = to_pixels(landscape ? s.top : s.left, s.dpi_x);
  page.offset_y = to_pixels(landscape ? s.left : s.top, s.dpi_y);
  page.printable_width = page.sheet_width - page.offset_x - to_pixels(landscape ? s.bottom : s.right, s.dpi_x);
  page.printable_height = page.sheet_height - page.offset_y - to_pixels(landscape ? s.right : s.bottom, s.dpi_y);
  // A reduced scale prints the page smaller: the program draws on as much
  // more of it.
  if (s.scale > 0 && s.scale != 100) {
    page.scale_percent = s.scale;
    for (int32_t* length : {&page.sheet_width, &page.sheet_height, &page.offset_x, &page.offset_y,
                            &page.printable_width, &page.printable_height}) {
      *length = static_cast<int32_t>(static_cast<int64_t>(*length) * 100 / s.scale);
    }
  }
  for (const auto& font : printer.raster_fonts) page.device_fonts.push_back({font.face, font.heights});
  return platform::gdi::DeviceContext::create_printer(page);
}

namespace {

// Step 4: the print information settings.
int32_t read_page_settings(PCB* pcb, GdiFileState* state) {
  GdiPageState* page = state->page_state;
  std::string_view file(state->print_info_file, static_cast<size_t>(state->print_info_file_length));
  auto setting = [&](const PrintSetting& s, int32_t size) { return read_print_setting(pcb, file, s, size); };
  if (text_align_top(setting(kTextAlignSetting, 12).text)) page->settings |= PAGE_TEXT_TOP;
  SettingValue name = setting(kDocumentNameSetting, 128);
  if (name.source != SettingSource::kDefault) {
    std::memcpy(page->document_name, name.text.data(), std::min<size_t>(name.text.size(), 128));
    page->settings |= PAGE_DOCUMENT_NAME;
  }
  switch (overlay_color_mode(setting(kOverlayColorModeSetting, 12).text)) {
    case OverlayColorMode::kAuto: page->overlay_color_mode = 0; break;
    case OverlayColorMode::kColor: page->overlay_color_mode = 1; break;
    case OverlayColorMode::kMono: page->overlay_color_mode = 2; break;
    default: page->overlay_color_mode = 3;
  }
  if (setting_is(setting(kOverlayPrintSpecSetting, 24).text, "PRINTMONITOR")) {
    if (shared_state(pcb)->head.overlay_library == nullptr) return kSetupNoOverlayLibrary;
    page->settings |= PAGE_PRINT_MONITOR;
  }
  if (setting_is(setting(kOverlayPrintOffsetSetting, 8).text, "VALID")) page->overlay_flags |= 0x20;
  if (setting_is(setting(kOverlayLineQualitySetting, 8).text, "HIGH")) page->overlay_flags |= 0x80;
  if (setting_is(setting(kOverlayHatchSetting, 8).text, "VALID")) page->overlay_flags |= 0x40;
  if (setting_is(setting(kHopperSetting, 4).text, "ON")) page->hopper_flags |= 0x80;
  std::string overlay = overlay_name(setting(kOverlayNameSetting, 4));
  overlay.resize(4, ' ');
  std::memcpy(page->overlay_name, overlay.data(), 4);
  if (state->page_flags & PAGE_FLAG_NO_OVERLAY_FOLDER) {
    char buffer[2] = {};
    bool present = read_profile_key(pcb, file, kPrintInformationSection, "FOVLDIR", buffer, 2).outcome ==
                   KeyRead::Outcome::kPresent;
    if (present) state->page_flags &= static_cast<uint8_t>(~PAGE_FLAG_NO_OVERLAY_FOLDER);
  }
  if (option_value(pcb, "@ZEV_PrintTextPosition", 12) != "TYPE1") page->settings |= PAGE_FCB_LINES;
  return kSetupDone;
}

// One file's set-up after the checks: a set-up code.
int32_t set_up_file(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, GdiFileState* state) {
  bool thread_memory = per_thread(state);
  int32_t code = kSetupDone;
  Assignment assignment = assignment_text(area, file, state, &code);
  if (assignment.failed) return kSetupDone;
  if (code != kSetupDone) return code;
  std::string text = assignment.text;
  if (find_print_info_names(text, area->pcb, file) != 0) {
    set_status(file, 123, "FONT-TABLE", OPEN_FILE_HANDLED | OPEN_STATE_MADE | OPEN_FAILED);
    return kSetupDone;
  }
  std::string_view printer_text(text);
  printer_text = printer_text.substr(0, printer_text.find(','));
  std::unique_ptr<platform::print::Printer> printer;
  code = choose_printer(state, printer_text, state->header.name_kind, printer);
  if (code != kSetupDone) return code;
  state->printer_handle = printer.release();
  platform::print::PageDefaults defaults;
  if (platform::print::read_page_defaults(*static_cast<platform::print::Printer*>(state->printer_handle), defaults) !=
      0) {
    return kSetupSystemFailure;
  }
  state->devmode_size = static_cast<int32_t>(sizeof(PrinterSettings));
  for (PrinterSettings** block : {&state->devmode_current, &state->devmode_work, &state->devmode_saved}) {
    *block = static_cast<PrinterSettings*>(file_memory(area, thread_memory, sizeof(PrinterSettings)));
    if (*block == nullptr) return kSetupNoMemory;
  }
  copy_defaults(defaults, *state->devmode_current);
  *state->devmode_saved = *state->devmode_current;
  *state->devmode_work = *state->devmode_saved;
  state->printer_dc = create_printer_dc(*state->devmode_work, *static_cast<platform::print::Printer*>(state->printer_handle));
  if (state->printer_dc == nullptr) {
    platform::os::set_last_error(87);
    return kSetupSystemFailure;
  }
  state->page_state = static_cast<GdiPageState*>(file_memory(area, thread_memory, kPageStateSize));
  if (state->page_state == nullptr) return kSetupNoMemory;
  code = read_page_settings(area->pcb, state);
  if (code != kSetupDone) return code;
  state->printer_dc->set_background_opaque(false);
  state->printer_dc->set_text_align(platform::gdi::kTextAlignLeft | ((state->page_state->settings & PAGE_TEXT_TOP)
                                                                         ? platform::gdi::kTextAlignTop
                                                                         : platform::gdi::kTextAlignBottom));
  state->dpi_y = state->printer_dc->device_cap(platform::gdi::DeviceCap::kPixelsPerInchY);
  state->dpi_x = state->printer_dc->device_cap(platform::gdi::DeviceCap::kPixelsPerInchX);
  state->physical_offset_x = state->printer_dc->device_cap(platform::gdi::DeviceCap::kPhysicalOffsetX);
  state->physical_offset_y = state->printer_dc->device_cap(platform::gdi::DeviceCap::kPhysicalOffsetY);
  code = prepare_font_sets(area, state);
  if (code != kSetupDone) return code;
  uint32_t characters = file->description->maximum_record > 0 ? file->description->maximum_record : 1;
  state->advance_widths = static_cast<uint32_t*>(file_memory(area, thread_memory, 4 * characters));
  state->overlay_request = file_memory(area, thread_memory, kOverlayRequestSize);
  if (state->advance_widths == nullptr || state->overlay_request == nullptr) return kSetupNoMemory;
  return kSetupDone;
}

}  // namespace

GdiSharedState* shared_state(PCB* pcb) { return reinterpret_cast<GdiSharedState*>(pcb->gdi_shared_state); }

int32_t find_print_info_names(std::string& text, PCB* pcb, FileControlBlock* file) {
  GdiFileState* state = gdi_state_of(file);
  state->print_info_file_length = state->font_table_file_length = 0;
  std::memset(state->print_info_file, 0, sizeof state->print_info_file);
  std::memset(state->font_table_file, 0, sizeof state->font_table_file);
  auto keep = [](char* field, int32_t& length, std::string_view value) {
    length = static_cast<int32_t>(std::min(value.size(), kSettingsFileNameLimit - 1));
    std::memcpy(field, value.data(), static_cast<size_t>(length));
  };
  std::string font_table;
  if (state->header.name_kind == ASSIGN_PRINTER_GDI) {
    keep(state->print_info_file, state->print_info_file_length, option_value(pcb, "@ZEV_PrintInfoFile", 1024));
    keep(state->font_table_file, state->font_table_file_length, option_value(pcb, "@ZEV_PrintFontTable", 1024));
  } else {
    FileNameSearch info = print_information_name(text);
    if (info.outcome == FileNameSearch::Outcome::kFound) {
      keep(state->print_info_file, state->print_info_file_length, info.name);
    }
    FontTableSearch fonts = font_table_file(pcb, text, font_table);
    if (fonts.outcome == FontTableSearch::Outcome::kNotClosed || fonts.outcome == FontTableSearch::Outcome::kTooLong) {
      return 8;
    }
    if (fonts.outcome == FontTableSearch::Outcome::kFound) {
      keep(state->font_table_file, state->font_table_file_length, fonts.name.empty() ? font_table : fonts.name);
    }
  }
  if (state->print_info_file_length != 0) {
    SettingValue out = read_print_setting(pcb, std::string_view(state->print_info_file,
                                                                static_cast<size_t>(state->print_info_file_length)),
                                          kPrtOutSetting, 1024);
    if (out.source == SettingSource::kKey) text = out.text;
  }
  return 0;
}

int32_t set_up_printers(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  uint32_t lock_error = 0;
  int32_t lock_status = make_shared_state(area, &lock_error);
  if (lock_status == kSharedNoMemory) return kSetupNoMemory;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (file->request_flags & OPEN_FILE_HANDLED) continue;
    if (lock_status < 0) {
      set_lock_failure(area, file, lock_status, lock_error, 134, OPEN_FILE_HANDLED | OPEN_STATE_MADE | OPEN_FAILED);
      continue;
    }
    int32_t code = set_up_file(area, file, gdi_state_of(file));
    if (code != kSetupDone) return code;
  }
  return kSetupDone;
}

}  // namespace printfiles
