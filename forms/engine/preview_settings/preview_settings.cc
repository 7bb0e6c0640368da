// Appending the preview block to the printer information text file.
#include "forms/engine/preview_settings/preview_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_block.h"
#include "forms/platform/files/file_services.h"

using namespace formengine;

namespace {

// Adds a block of keyword lines to the end of a job's printer information file and records the
// paths used in the caller's PreviewInfo. The entry first rejects names outside the log folder,
// then fills the info, builds the whole block in memory and writes it with one call. Failures go
// through one helper that sets the error context and the trace. An earlier block is not looked
// for, so each successful call adds another.
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kOpenAlways = 4;
constexpr uint32_t kNormalFile = 0x80;
constexpr uint32_t kFromEnd = 2;
constexpr uint32_t kNotTheCopy = 5;  // access denied

// The destination size is not passed, so `to` must hold kPreviewPathBuffer bytes; longer text is
// cut to 1039 characters and null becomes empty text.
void copy_text(char* to, const char* from) {
  std::snprintf(to, kPreviewPathBuffer, "%s", from != nullptr ? from : "");
}

// The SETPRTDIALOG line: "4" when the caller asks for the dialog, else
// the printer information's own setting when it is 10 to 13.
std::string dialog_line(Zelct* session, int32_t dialog) {
  if (dialog != 0) return "SETPRTDIALOG\t4\n";
  char value[32] = {};
  int32_t error = 0;
  if (session->printer_info == nullptr || ZelpEnvRead(session->printer_info, "SETPRTDIALOG", value, nullptr, &error) != 0)
    return "";
  const int setting = std::atoi(value);
  // The range test uses the parsed number but the line carries the text as read: "12" is passed
  // on, while "4" or an empty value adds no line.
  return setting >= 10 && setting <= 13 ? "SETPRTDIALOG\t" + std::string(value) + "\n" : "";
}

// Returns -1 in every case, so callers can return it directly. The low two bytes of each code are
// its class in characters: 0x3138 is "18".
int32_t failed(ZqErrCtx* ctx, const char* routine, uint32_t error) {
  switch (ExZqFilErrorChk(error)) {
    case 1: set_error(ctx, 0x00103230, routine, error); break;
    case 2: set_error(ctx, 0x00183231, routine, error); break;
    default: set_error(ctx, 0x00143138, routine, error); break;
  }
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqc_previewchg", ctx, routine, error);
  return -1;
}

}  // namespace

extern "C" int32_t zqc_previewchg(ZqErrCtx* ctx, Zelct* session, const char* file_name, int32_t dialog,
                                  uint8_t preview_mode, PreviewInfo* info) {
  if (preview_mode == 0 || preview_mode == 3) return 0;
  const char* log_folder = session->log != nullptr ? session->log->folder : "";
  // The block goes into the job's copy of the printer information in its
  // log folder, never into the user's own file.
  const size_t folder_length = std::strlen(log_folder);
  // The slash test stops a mere shared prefix: for folder /log/7, /log/7/job.ini passes,
  // /log/70/job.ini and /log/7/a/job.ini do not. The prefix comparison must come first, as it
  // proves that index folder_length lies within the name.
  if (file_name == nullptr || folder_length == 0 || std::strncmp(file_name, log_folder, folder_length) != 0 ||
      file_name[folder_length] != '/' || std::strchr(file_name + folder_length + 1, '/') != nullptr)
    return failed(ctx, "zqc_previewchg", kNotTheCopy);
  ExZqFilCreatePath(log_folder, "pvw", nullptr, info->preview_path);
  copy_text(info->log_folder, log_folder);
  copy_text(info->info_file, file_name);

  const std::string folder = std::string("\"") + log_folder + "\"";
  // The leading line feed keeps the block's first line apart from a last line that has no line
  // end.
  const std::string block = "\n***** add for preview *****\nMETAOUT\tN\nPREVIEW\t4\nPRTDIALG\tY\n" +
                            dialog_line(session, dialog) + "MEDDIR\t" + folder + "\nMEDIADIR\t" + folder +
                            "\nOVLPDIR\t" + folder + "\n";
  uint32_t error = 0;
  void* file = ExZqFilUrlCreateFile(session->module, file_name, kGenericWrite, 0, kOpenAlways, kNormalFile, 0, &error);
  if (file == nullptr || file == reinterpret_cast<void*>(-1)) return failed(ctx, "ExZqFilUrlCreateFile", error);
  uint32_t position = 0;
  int32_t result = 0;
  // Opening does not empty an existing file, so the write position must be moved to the end or the
  // block would overwrite the first settings.
  if (ExZqFilUrlSetFilePointer(session->module, 0, kFromEnd, file, nullptr, &position, &error) == -1) {
    result = failed(ctx, "ExZqFilUrlSetFilePointer", error);
  } else {
    uint32_t written = 0;
    // A write that reports success but stores fewer bytes than the block also counts as failed.
    if (ExZqFilUrlWriteFile(session->module, block.data(), static_cast<uint32_t>(block.size()), &written, file,
                            nullptr, &error) != 0 ||
        written != block.size())
      result = failed(ctx, "ExZqFilUrlWriteFile", error);
  }
  uint32_t ignored = 0;
  ExZqFilUrlCloseHandle(session->module, file, &ignored);
  return result;
}
