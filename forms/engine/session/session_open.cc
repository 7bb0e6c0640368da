// Opening a print session: the module context, the log table, an entry of
// the session table and the session block with everything it holds.
#include "forms/engine/session/session_open.h"

#include <cstring>

#include "forms/engine/conversion/session_codes.h"
#include "forms/engine/log_entries/header_entries.h"
#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/log_entries/print_method.h"
#include "forms/engine/medium_table/medium_table.h"
#include "forms/engine/preview_settings/preview_output.h"
#include "forms/engine/preview_settings/preview_settings.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/log_failure.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/engine/trace/trace_writers.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_start.h"
#include "forms/engine/session/session_table.h"
#include "forms/engine/session/timing_file.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/text_services.h"

using namespace formengine;

namespace {

constexpr uint8_t kInfoInMemory = 0x80;
constexpr int32_t kMemoryShort = 10;
constexpr int32_t kDiskFull = 11;
constexpr int32_t kCheckFailed = 60;
constexpr uint32_t kLogLockBits = 0x208000FF;
constexpr uint32_t kLogFolderCleanup = 0x00800000;
constexpr uint32_t kColourTableBytes = kColourEntries * 4;
constexpr uint32_t kWorkAreaBytes = 4096;
constexpr uint32_t kPageControlBytes = 128;

int32_t open_entry(forms::ZelpOpenBlk* openblk) {
  int32_t entry = 0;
  std::memcpy(&entry, forms::open_field(*openblk, 32), sizeof entry);
  return entry;
}

Zelct* allocate_session(ZqErrCtx* ctx, forms::ZelpOpenBlk* openblk, const char* file) {
  Zelct* session = nullptr;
  Ditbl* ditbl = nullptr;
  Prinf* prinf = nullptr;
  Ovname* ovname = nullptr;
  uint8_t* work = nullptr;
  uint8_t* buffers[3] = {};
  uint8_t* page_control = nullptr;
  char* name_copy = nullptr;
  uint8_t* colours = nullptr;
  uint32_t options = 0;
  std::memcpy(&options, forms::open_field(*openblk, 4), sizeof options);
  const uint32_t name_bytes = static_cast<uint32_t>(std::strlen(file) + 1);
  ZqSpgetList list[] = {{&session, sizeof(Zelct)},
                        {&ditbl, sizeof(Ditbl)},
                        {&prinf, sizeof(Prinf)},
                        {&ovname, sizeof(Ovname)},
                        {&work, kWorkAreaBytes},
                        {&buffers[0], kWorkBuffer},
                        {&buffers[1], kWorkBuffer},
                        {&buffers[2], kWorkBuffer},
                        {&page_control, (options & kOptionPageControl) != 0 ? kPageControlBytes : 0},
                        {&name_copy, name_bytes},
                        {&colours, kColourTableBytes},
                        {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = allocate_block(list, &error, "session_block");
  if (handle == nullptr) {
    set_error(ctx, result_code("21", 0x0010), "ExZqMemSpget", error);
    return nullptr;
  }
  std::memcpy(session->eye_catcher, kZelctEyeCatcher, sizeof kZelctEyeCatcher);
  std::memcpy(ditbl->eye_catcher, "DITBL", 6);
  std::memcpy(prinf->eye_catcher, "PRINF", 6);
  std::memcpy(ovname->eye_catcher, "OVNAME", 7);
  ovname->slot_width = kNameBuffer;
  std::memcpy(name_copy, file, name_bytes);
  session->allocation = handle;
  session->options = options;
  session->ditbl = ditbl;
  session->prinf = prinf;
  session->ovname = ovname;
  session->work_area = work;
  for (int i = 0; i < 3; ++i) session->work_buffers[i] = buffers[i];
  session->page_control = page_control;
  session->printer_info_name = name_copy;
  session->colour_table = colours;
  session->state = kStateOpen;
  session->module = ctx->module;
  session->log = ctx->log;
  session->error_context = ctx;
  session->open_block = nullptr;
  ditbl->prinf = prinf;
  ditbl->ovname = ovname;
  ditbl->session = session;
  ditbl->module = ctx->module;
  ditbl->error_context = ctx;
  ditbl->colours = colours;
  ditbl->session_entry = open_entry(openblk);
  return session;
}

// The job's copy of its printer information in the log folder, named
// after the destination's file ("printer.zel" without one); false when the
// name does not fit.
bool printer_info_copy_path(const Zelct* session, char (&path)[kNameBuffer]) {
  const LogTbl* log = session->log;
  const bool named = session->info_name[0] != '\0';
  if (std::strlen(log->folder) + std::strlen(session->info_name) + std::strlen(session->info_extension) + 3 >=
      kNameBuffer)
    return false;
  ExZqFilCreatePath(log->folder, named ? session->info_name : "printer", named ? session->info_extension : "zel",
                    path);
  return true;
}

// A copy of the printer information in the job's log folder: an in-memory
// one is saved, a file copied.
bool keep_printer_info_copy(ZqErrCtx* ctx, Zelct* session, bool in_memory) {
  LogTbl* log = session->log;
  if (log->folder[0] == '\0') return true;
  if (!in_memory) {
    if (session->printer_info_name[0] == '\0') return true;
    ZqLog_DownloadFile(log, nullptr, session->printer_info_name);
    return !log_failed(ctx, 0x0013, 0x0013, 0x0013, "ZqGetLocalFile");
  }
  char path[kNameBuffer];
  if (!printer_info_copy_path(session, path)) return true;
  int32_t error = 0;
  if (ZelpEnvSaveFile(session->printer_info, nullptr, path, -1, 1, 1, &error) >= 0) return true;
  const uint32_t code = error == kDiskFull ? result_code("20", 0x0013)
                        : error == kMemoryShort ? result_code("21", 0x0013) : result_code("18", 0x0013);
  set_error(ctx, code, "ZelpEnvSaveFile", static_cast<uint32_t>(error));
  return false;
}

// A previewed job's settings block, appended to that copy so that the
// preview program reproduces the job from the log folder.
bool write_preview_settings(ZqErrCtx* ctx, Zelct* session) {
  const uint8_t mode = session->ditbl->env.pre_mode;
  if (mode == 0 || mode == 3 || session->log->folder[0] == '\0') return true;
  char path[kNameBuffer];
  if (!printer_info_copy_path(session, path)) return true;
  const int32_t dialog = session->ditbl->env.dlg_mode == 1 ? 1 : 0;
  return zqc_previewchg(ctx, session, path, dialog, mode, &session->preview) == 0;
}

// Log housekeeping at open: old job folders and the environment log, under
// the lock that serialises deletions between processes; then the module
// versions, the open's library line and the preview trace's open records.
bool prepare_logs(ZqErrCtx* ctx, Zelct* session, forms::ZelpOpenBlk* openblk, const char* file, void* table,
                  int32_t kind) {
  const bool in_memory = kind != 3;
  LogTbl* log = session->log;
  ZqLog_LogErrInit(log);
  bind_observation_log(log, session->module, static_cast<uint8_t>(printerinfo_index::code(session->printer_info, printerinfo_index::kAlltimelog)));
  uint32_t error = 0;
  const bool locked = (log->flags & kLogLockBits) != 0;
  if (locked) {
    ExZqModLockProcess(session->module, &error);
    if ((log->flags & kLogFolderCleanup) != 0) ZqLogEnt_DirectoryDelCtl(session);
  }
  ZqLogEnt_Environment(session);
  if (locked) ExZqModUnlockProcess(session->module, &error);
  if (log_failed(ctx, 0x0011, 0x0019, 0x0011, "PreviewFileAcs")) return false;
  ZqLogEnt_DllVersion(session);
  ZqLogEnt_LibInfo(session, "ZelpOpen");
  ZqLogTrc_Open(session, openblk, file, table, kind);
  if (log_failed(ctx, 0x0012, 0x001A, 0x0012, "PreviewFileAcs")) return false;
  return keep_printer_info_copy(ctx, session, in_memory);
}

bool write_check_report(ZqErrCtx* ctx, Zelct* session, forms::ZelpOpenBlk* openblk, const char* origfile,
                        void* table) {
  char name[kNameBuffer] = "PRTFILE";
  if (origfile != nullptr && origfile[0] != '\0') ExZqFilSplitPath(origfile, nullptr, name, nullptr, 1);
  int32_t destination = 0;
  std::memcpy(&destination, forms::open_field(*openblk, 36), sizeof destination);
  const bool in_memory = (openblk->head[1] & kInfoInMemory) != 0;
  int32_t error = 0;
  // The report names the in-memory printer information as not a file; the
  // engine names no printer of its own for it.
  if (ZelpEnvCheckFile(session->printer_info, nullptr, name, destination, session->printer_info_name,
                       in_memory && table != nullptr ? 1 : 0, nullptr, &error) >= 0)
    return true;
  if (error == kMemoryShort) set_error(ctx, result_code("21", 0x0017), "ZelpEnvCheckFile", error);
  else if (error == kCheckFailed) set_error(ctx, result_code("18", 0x0010), "ZelpEnvCheckFile", error);
  else return true;
  return false;
}

void take_open_block(Zelct* session, forms::ZelpOpenBlk* openblk) {
  using namespace printerinfo_index;
  Ditbl* ditbl = session->ditbl;
  std::memcpy(&session->open_record_length, forms::open_field(*openblk, 8), 4);
  session->record_length = session->open_record_length;
  session->ebcdic = *forms::open_field(*openblk, 16);
  const int32_t order = code(session->printer_info, kUcstype);
  session->ucs2_little_endian = order == 1 ? 1 : order == 2 ? 0 : (openblk->head[2] == 1 ? 1 : 0);
  if ((session->options & kOptionUserColours) != 0) session->user_colours = openblk->user_colours;
  ditbl->code_switch = (session->options & (kOptionCodeSwitchOff | kOptionCodeSwitchKeep)) != 0 ? 0 : 1;
  ditbl->code_switch_keep = (session->options & kOptionCodeSwitchKeep) != 0 ? 1 : 0;
  ditbl->ditbl_switch = (session->options & kOptionDitblSwitch) != 0 ? 1 : 0;
}

bool make_form_table(ZqErrCtx* ctx, Zelct* session, forms::ZelpOpenBlk* openblk) {
  using namespace printerinfo_index;
  const PrintInfTbl* info = session->printer_info;
  int32_t ignored = 0;
  char* folder = session->form_folder;
  char* suffix = session->suffix_setting;
  ZelpEnvRead(const_cast<PrintInfTbl*>(info), "MEDDIR", folder, nullptr, &ignored);
  ZelpEnvRead(const_cast<PrintInfTbl*>(info), "MEDSUF", suffix, nullptr, &ignored);
  const int32_t nodes = code(info, kMedcnt);
  MediumCodes codes{};
  codes.conv_switch = code(info, kIntmedcode) == 0 ? 1 : 0;
  codes.code_kind = session->code_type;
  codes.out_kind = session->code_type;
  if (zqccm101_medts(ctx, session, static_cast<uint16_t>(nodes > 0 ? nodes : 10), folder, suffix, &codes) != 0)
    return false;
  openblk->form_handle = session->form_table_handle;
  return true;
}

}  // namespace

namespace formengine {

void free_session(Zelct* session) {
  // The log table may outlive the session: its log root is the session's.
  if (session->log != nullptr && session->ditbl != nullptr && session->log->log_root == session->ditbl->env.log_root)
    session->log->log_root = nullptr;
  medium_table_release(session);
  free_character_tables(session);
  if (session->close_printer_info != 0 && session->printer_info != nullptr) {
    int32_t ignored = 0;
    ZelpEnvClose(session->printer_info, nullptr, &ignored);
  }
  ExZqMemSpdel(session->allocation);
}

}  // namespace formengine

extern "C" int32_t zqcop001_dvopn(ZqErrCtx* ctx, Zelct* session) { return open_device(ctx, session); }

extern "C" Zelct* zqcop000_open(ZqErrCtx* ctx, forms::ZelpOpenBlk* openblk, const char* file, void* table,
                                const char* origfile, ExZqTbl* module, const void* instance) {
  using namespace printerinfo_index;
  Zelct* session = allocate_session(ctx, openblk, file);
  if (session == nullptr) return nullptr;
  bool device_open = false;
  auto failed = [&](const char* function) -> Zelct* {
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqcop000_open", ctx, function, 0);
    if (device_open) close_device(ctx, session);
    free_session(session);
    return nullptr;
  };
  session->module = module;
  int32_t kind = 0;
  int32_t info_error = 0;
  session->printer_info = zqcop002_pflopen(openblk, file, table, &kind, &info_error);
  if (session->printer_info == nullptr) {
    if (kind == 2 || info_error == kMemoryShort) set_error(ctx, result_code("21", 0x0012), "zqcop002_pflopen", info_error);
    else set_error(ctx, result_code("C3", 0x3010), "zqcop002_pflopen", static_cast<uint32_t>(info_error));
    return failed("zqcop002_pflopen");
  }
  session->close_printer_info = kind != 1 ? 1 : 0;
  ExZqModSetVuxpara(module, &session->printer_info->vux_para);
  session->ditbl->not_japan = ExZqEnvGetLand() != 0 ? 1 : 0;
  ExZqFilSplitPath(file, session->info_folder, session->info_name, session->info_extension, 1);
  apply_log_settings(session);
  switch_preview_output(session);
  if (!prepare_logs(ctx, session, openblk, file, table, kind)) return failed("ZqLog_LogErrGet");
  if (!write_preview_settings(ctx, session)) return failed("zqc_previewchg");

  session->ditbl->instance = instance;
  if (!path_settings_usable(ctx, session->printer_info)) return failed("zqcop002_pflopen");
  const int32_t selected = select_device(ctx, session);
  if (selected != 0) {
    const ZqErrSlot failure = ctx->primary;
    set_error(ctx, result_code(selected == -2 ? "9I" : "C4", 0x3010), failure.text, failure.value);
    return failed("zqfop000_select");
  }
  if (session->ditbl->stream_kind != 1) session->ditbl->device_option &= ~1u;
  if (session->ditbl->stream_kind == 6) session->ditbl->device_option |= 1u;
  session->suffix_all = (code(session->printer_info, kMedsuf) & 0x8000) != 0 ? 1 : 0;
  take_open_block(session, openblk);

  const uint8_t device_type = session->prinf->device_type;
  session->code_type = checked_code_type(openblk->head[0], device_type, session->options);
  if (session->code_type == 255) {
    set_error(ctx, result_code("13", 0x3010), "zqcop000_open", openblk->head[0]);
    return failed("zqccv000_codechk");
  }
  const bool ucs2 = session->code_type == 16;
  ExZqModSetAPICode(module, ucs2 && !unicode_device(device_type) ? 0 : 1);
  if (session->code_type >= 3 && session->code_type <= 6) session->ebcdic = 1;
  session->ditbl->state_code = session->code_type == 6 ? 3 : session->code_type;
  setup_session_codes(session);
  if (!make_form_table(ctx, session, openblk)) return failed("zqccm101_medts");

  if (openblk->owner_window != nullptr) {
    session->ditbl->flags |= kDitblOwnerWindow;
    session->ditbl->owner_window = openblk->owner_window;
    ExZqModSetWndHandle(module, openblk->owner_window);
  }
  if ((session->options & kOptionPrinterSettings) != 0) {
    session->ditbl->flags |= kDitblPrinterSettings;
    session->ditbl->printer_settings = openblk->printer_settings;
  }
  session->option_byte = openblk->head[3];
  fill_basic_colours(session->colour_table);
  apply_session_switches(session);
  ExZqUniSuppleInfoTblAdrSet(module, session->printer_info->supplementary_info);
  session->printer_info->supplementary_info = nullptr;
  std::memcpy(&session->ditbl->device_value, forms::open_field(*openblk, 248), 4);

  if (zqcop001_dvopn(ctx, session) != 0) return failed("zqcop001_dvopn");
  device_open = true;
  if (!write_check_report(ctx, session, openblk, origfile, table)) return failed("ZelpEnvCheckFile");
  if (finish_device_settings(ctx, session) != 0) return failed("zqccm_devset");
  keep_preview_page_limit(session);
  // The print method of the printer information, once its settings are in
  // DITBL (the overlay suffix among them).
  ZqLogEnt_PrintMethod(session, session->ditbl, kMethodPrinterInfo);

  session->line_pitch = line_pitch(code(session->printer_info, kPrtdot), code(session->printer_info, kPrtlpi),
                                   session->prinf->x_resolution);
  session->page_started = 1;
  session->numbering = 1;
  session->merge_start = 1;
  session->ditbl->page_counter = 0;
  session->block = session->last_block = 0;
  session->page_end = 0;
  session->line_position = 0;
  session->first_write = 1;
  // The common check of device requests (identification writes and reads,
  // bar code reads) accepts the open session's data.
  session->records.open_mode = kOpenInputOutput;
  session->records.data_bits = kDataWrite | kDataRead;
  return session;
}
