#include "forms/engine/log_entries/print_method.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/form_model/medium_model.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/session/session_block.h"

using namespace formengine;

namespace {

constexpr uint32_t kPrintInformationLog = 0x02;
constexpr size_t kNameLimit = sizeof(ZqLogPrintMethodRecord::form_definition) - 1;

// The form's orientation byte as a print format.
uint16_t form_print_format(uint8_t orientation) {
  switch (orientation) {
    case 0: return 1;
    case 1: return 2;
    case 255: return 3;
    default: return 0;
  }
}

// The form's feed byte as a paper feed; 16 is "not specified".
uint16_t form_paper_feed(uint8_t feed) {
  switch (feed) {
    case 32: return 1;
    case 64: return 2;
    case 96: return 6;
    case 192: return 255;
    case 224: return 3;
    default: return 16;
  }
}

// The low five bits of the form's paper byte as a paper size.
uint16_t form_paper_size(uint8_t paper) {
  const uint8_t code = paper & 0x1F;
  if (code >= 3 && code <= 6) return code;
  switch (code) {
    case 7: return 33;
    case 8: return 128;
    case 20: return 20;
    case 21: return 21;
    default: return 0;
  }
}

// A name with trailing blanks removed, "." and the suffix appended when
// one is set, cut to the record's text width.
void put_name(char* to, const char* name, size_t length, const char* suffix) {
  while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\0')) --length;
  std::string text(name, length);
  if (!text.empty() && suffix != nullptr && suffix[0] != '\0') text += std::string(".") + suffix;
  std::snprintf(to, kNameLimit + 1, "%s", text.c_str());
}

bool has_extension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '/');
  const char* backslash = std::strrchr(name, '\\');
  return dot != nullptr && (slash == nullptr || dot > slash) && (backslash == nullptr || dot > backslash);
}

// The form file the session is printing, with the printer information's
// form suffix when the name carries no extension of its own.
void put_form_file(char* to, const Zelct* session, const Ditbl* ditbl) {
  const char* file = ditbl->form_file;
  put_name(to, file, strnlen(file, sizeof ditbl->form_file), has_extension(file) ? nullptr : session->suffix_setting);
}

void from_printer_info(ZqLogPrintMethodRecord& record, const Zelct* session, const Ditbl* ditbl) {
  const PrintInfTbl* info = session->printer_info;
  if (info == nullptr) return;
  record.print_form = static_cast<uint16_t>(printerinfo_index::code(info, printerinfo_index::kPrtform));
  record.feed = static_cast<uint16_t>(printerinfo_index::code(info, printerinfo_index::kSuply));
  record.paper_size = static_cast<uint16_t>(printerinfo_index::code(info, printerinfo_index::kFormsize));
  char overlay[kNameLimit + 1] = {};
  int32_t ignored = 0;
  ZelpEnvRead(const_cast<PrintInfTbl*>(info), "OVLPNAME", overlay, nullptr, &ignored);
  overlay[kNameLimit] = '\0';
  put_name(record.overlay_definition, overlay, std::strlen(overlay), ditbl->device.page.overlay_suffix);
}

// The current form's print code bytes. The form model carries no overlay
// of the form, so none is named.
void from_form(ZqLogPrintMethodRecord& record, const Zelct* session, const Ditbl* ditbl) {
  const auto* form = static_cast<const form_model::PMedConst*>(session->current_form);
  if (form != nullptr) {
    record.print_form = form_print_format(form->orientation);
    record.feed = form_paper_feed(form->paper_feed);
    record.paper_size = form_paper_size(form->paper_code);
  }
  put_form_file(record.form_definition, session, ditbl);
}

// What an I control record left in the page settings of the session: its
// format (low four bits, 0 to 5), feed, size and 8-character overlay; the
// form is the one the session prints.
void from_control_record(ZqLogPrintMethodRecord& record, const Zelct* session, const Ditbl* ditbl) {
  const PageSettings& page = ditbl->device.page;
  const uint8_t format = page.print_format & 0x0F;
  record.print_form = format <= 5 ? format : 0;
  record.feed = page.paper_feed;
  record.paper_size = page.paper_size;
  put_form_file(record.form_definition, session, ditbl);
  put_name(record.overlay_definition, page.overlay_name, sizeof page.overlay_name, page.overlay_suffix);
}

}  // namespace

extern "C" void ZqLogEnt_PrintMethod(Zelct* session, Ditbl* ditbl, int32_t source) {
  if (session == nullptr || ditbl == nullptr || session->log == nullptr) return;
  LogTbl* log = session->log;
  if ((log->flags & (kPrintInformationLog | kLogObservation)) == 0) return;
  ZqLogPrintMethodRecord record{};
  record.source = static_cast<uint16_t>(source);
  record.page_number = static_cast<int32_t>(ditbl->page_counter + 1);
  switch (source) {
    case kMethodForm: from_form(record, session, ditbl); break;
    case kMethodControlRecord: from_control_record(record, session, ditbl); break;
    case kMethodPrinterInfo: from_printer_info(record, session, ditbl); break;
    default: return;
  }
  ZqLog_PrintMethod(log, &record);
}
