// The steps other parts of the engine own, as far as a session needs them
// before those parts arrive.
#include "forms/engine/session/pending_parts.h"

#include <cstring>
#include <string>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/layout/glyph_folder.h"
#include "forms/engine/layout/saved_info.h"
#include "forms/engine/layout/web_glyphs.h"
#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/pages/page_form.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/records/records.h"
#include "forms/engine/records/xlsx_grid.h"
#include "forms/engine/records/xml_control.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/session/read_fields.h"
#include "forms/engine/settings/env_settings.h"
#include "platform/os/settings/settings.h"

namespace formengine {
namespace {

constexpr int32_t kImdLibraryId = 28;
constexpr int32_t kAccessImd = 1;
constexpr uint32_t kNotEnoughMemory = 8;
constexpr uint8_t kInputItem = 0x08;

bool blank(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] != ' ' && text[i] != '\0') return false;
  return true;
}

}  // namespace

bool allocation_fault(const char* name) {
  return platform::os::fault_injected(std::string("formengine_alloc:") + name);
}

MemHandle allocate_block(printplatform::ZqSpgetList* list, uint32_t* error, const char* name) {
  if (allocation_fault(name)) {
    *error = kNotEnoughMemory;
    return nullptr;
  }
  return ExZqMemSpget(list, error);
}

// A printer driven through the identification printer library needs that
// library; the device itself is chosen by the device dispatch.
int32_t select_device(ZqErrCtx* ctx, Zelct* session) {
  const PrintInfTbl* info = session->printer_info;
  Ditbl* ditbl = session->ditbl;
  Prinf* prinf = session->prinf;
  // The printer information's access "IMD" makes the session an
  // identification printer's: its device opens through the IMD library,
  // and a stream device refuses it at its open.
  const bool identification = info->codes[printerinfo_index::kPrtacs] == kAccessImd;
  ditbl->device.device_class = identification ? kClassImdPrinter : kClassOrdinaryPrinter;
  if (identification) {
    const char* name = ExZqModGetName(session->module, kImdLibraryId);
    uint32_t error = 0;
    void* library = name != nullptr ? ExZqModLoad(name, &error) : nullptr;
    if (library == nullptr) {
      set_error(ctx, result_code("C4", 0x3010), name, error);
      return -1;
    }
    ExZqModUnload(library);
  }
  const int32_t selected = zqfop_DevSelect(ctx, session->printer_info, ditbl);
  if (selected != 0) return selected;
  // A printer's job settings (dialog, cancel button, spool type, document
  // name) are read before it opens.
  if (ditbl->device_kind != kDeviceStream) read_job_settings(session, ditbl);
  if (prinf->x_resolution == 0) prinf->x_resolution = prinf->y_resolution = 600;
  return 0;
}

// XML output opens through the engine's XML operations, every other
// device through the device dispatch.
int32_t open_device(ZqErrCtx* ctx, Zelct* session) {
  if (session->prinf->device_type == kTypeXml) return zqcxl000_open(ctx, session);
  return zqfop000_open(ctx, session->ditbl, &session->device_work);
}
// The fault point "formengine_device_close" of COBPLAT_FAULT (tests only)
// makes the close of the output fail.
int32_t close_device(ZqErrCtx* ctx, Zelct* session) {
  void* work = session->device_work;
  session->device_work = nullptr;
  int32_t result = 0;
  if (work != nullptr)
    result = session->prinf->device_type == kTypeXml ? zqfxl000_close(ctx, session->ditbl, work)
                                                     : zqfcl000_close(ctx, session->ditbl, work);
  if (!platform::os::fault_injected("formengine_device_close")) return result;
  set_error(ctx, result_code("40", 0x3010), "zqfcl000_close");
  return -1;
}
// The settings of the environment and the printer information's log and
// preview settings: before the open writes its first logs.
void apply_log_settings(Zelct* session) {
  Zqccm_GetEnvSettings(session, session->ditbl);
  Zqccm_LogSettings(session, session->ditbl);
}
// The device and first page settings of the printer information, and the
// session's field lists.
int32_t finish_device_settings(ZqErrCtx* ctx, Zelct* session) {
  Zqccm_DevSettings(session, session->ditbl);
  return open_field_lists(ctx, session);
}
// Page control takes the page settings of the form now current, the
// records their line table.
int32_t form_setup(ZqErrCtx* ctx, Zelct* session) {
  take_page_form(session->pages.form, static_cast<const form_model::PMedConst*>(session->current_form));
  return take_form_lines(ctx, session);
}
int32_t write_record(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec) {
  return zqcwr010_stdwt(ctx, session, reinterpret_cast<const char*>(forms::control_field(*ctlrec, 2)));
}
// The control word of a "CT" record is looked up; the XML words go to the
// XML output control, every other word's operation is run; a check write
// (CHKP) only makes the next data write a fit check.
int32_t write_control_record(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec) {
  const int32_t word = control_word_check(ctx, session, ctlrec);
  if (word != 0) return word > 0 ? 0 : -1;
  int32_t result = 0;
  if (xml_control_word(ctx, session, ctlrec, &result)) return result;
  return zqcwr011_ctwt(ctx, session, ctlrec);
}
void free_character_tables(Zelct* session) {
  release_records(session);
  Ditbl* ditbl = session->ditbl;
  if (ditbl == nullptr) return;
  zqccm405_UlmtFree(ditbl);
  glyph_folder_delete(ditbl);
  free_glyph_info(ditbl);
  overflow_free(ditbl);
  saved_info_free(ditbl);
  xlsx_grid_free(ditbl);
  free_work_table(ditbl);
  if (ditbl->char_table == nullptr) return;
  ExZqMemSpdel(ditbl->char_table->mem_handle);
  ditbl->char_table = nullptr;
  ditbl->char_capacity = 0;
}

uint8_t check_request(ZqErrCtx*, Zelct*, forms::ZelpCtlRec* ctlrec) {
  const char* access = reinterpret_cast<const char*>(forms::control_field(*ctlrec, 0));
  if (std::memcmp(access, "  ", 2) == 0) return kWritePlain;
  if (std::memcmp(access, "CT", 2) == 0) return kWriteControl;
  if (std::memcmp(access, "FW", 2) == 0) return kWriteForward;
  if (std::memcmp(access, "PW", 2) == 0) return kWritePositioned;
  return 0;
}

int32_t change_form(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec) {
  const char* form = reinterpret_cast<const char*>(forms::control_field(*ctlrec, 10));
  if (blank(form, 8)) return 0;
  char name[9] = {};
  std::memcpy(name, form, 8);
  for (int i = 7; i >= 0 && name[i] == ' '; --i) name[i] = '\0';
  return zqccm203_mdchg(ctx, session, name);
}

// The read names an input field of the current form: an identification
// (item kind 4) or a bar code (kind 7), read on the page it belongs to.
int32_t read_record(ZqErrCtx* ctx, Zelct* session, forms::ZelpCtlRec* ctlrec) {
  if (zqcrd001_rdchk(ctx, session) != 0) return -1;
  const auto* name = reinterpret_cast<const char*>(forms::control_field(*ctlrec, 2));
  if (zqcwr205_stchk(ctx, session, name) == kClassError) return -1;
  const RecordState& found = session->records;
  // The write's reserved names are no records of the form.
  if (found.cur_field == nullptr && found.cur_group == nullptr && found.drawing == nullptr) {
    set_error(ctx, result_code("24", 0x2040), "PMedSchName");
    return -1;
  }
  const form_model::PMedItem* field = found.cur_field;
  const bool input = field != nullptr && (field->head.flags & kInputItem) != 0;
  if (!input || (field->head.kind != form_model::kItemSelector1 && field->head.kind != form_model::kItemSelector8)) {
    set_error(ctx, result_code("60", 0x2040), "zqcrd000_read");
    return -1;
  }
  if (Zqccm_MergeCtl(ctx, session, 0) != 0 || zqccm237_pgctl(ctx, session, 0) != 0) return -1;
  return field->head.kind == form_model::kItemSelector1 ? zqcrd010_idctl(ctx, session) : zqcrd020_bcctl(ctx, session);
}

// A page ended before any output of it was written (the record write that
// starts pages arrives with the form output) is started first, with its
// settings and merge set-up as a written page's, so that the device puts
// it out as an empty page (or merges it).
int32_t page_skip(ZqErrCtx* ctx, Zelct* session) {
  if (Zqccm_MergeCtl(ctx, session, 0) != 0 || zqccm237_pgctl(ctx, session, 0) != 0) return -1;
  return zqccm231_pgskp(ctx, session, 0);
}

int32_t flush_pending_output(ZqErrCtx* ctx, Zelct* session) {
  if (session->ditbl->pending_output == 0) return 0;
  session->ditbl->pending_output = 0;
  return page_skip(ctx, session);
}

}  // namespace formengine
