// COB_FILE_COPY, COB_FILE_MOVE and COB_FILE_DELETE: whole files copied,
// moved or deleted for a COBOL program, with the result text in the
// record's message area. They take no file manager lock: a file counts as
// present only when it can be opened with no sharing, which also fails
// while any other program has it open, and the copy and deletion
// themselves hold the files against every OPEN of the file manager.
#include <string>

#include "files/tools/access/held_file.h"
#include "files/tools/commands/command_run.h"
#include "files/tools/services/services.h"
#include "files/tools/subroutines/file_subroutines.h"
#include "platform/os/files/file.h"

namespace filetools {
namespace {

namespace os = platform::os;

constexpr int32_t kTextNotOpenable = 170;
constexpr int32_t kTextDeletion = 235;
constexpr int32_t kTextExists = 349;
constexpr int32_t kTextDeleteFile = 350;
constexpr int32_t kTextCopied = 351;
constexpr int32_t kTextDeleted = 352;
constexpr int32_t kTextMoved = 353;
constexpr int32_t kFormatNameRefused = 354;
constexpr int32_t kFormatFailed = 355;

// The texts of a copy or a move: the operation, the source, the target and
// the success.
struct TransferTexts {
  int32_t operation;
  int32_t source;
  int32_t target;
  int32_t done;
};
constexpr TransferTexts kCopyTexts{291, 292, 293, kTextCopied};
constexpr TransferTexts kMoveTexts{294, 295, 296, kTextMoved};

std::string filled(int32_t format_id, int32_t text_id) { return FilledCaption(format_id, {caption_text(text_id)}); }

// Ends a subroutine: the text into the area, the caption library unloaded.
int32_t finish(FileSubroutineRecord* record, const std::string& text, int32_t result) {
  StoreAreaText(text, record->messageArea);
  FU0PARM(nullptr, 0, 4);
  return result;
}

int32_t failed(FileSubroutineRecord* record, int32_t operation_text) {
  std::string error = std::to_string(last_system_error());
  return finish(record, FilledCaption(kFormatFailed, {caption_text(operation_text), error}), -1);
}

bool field_name(const char (&field)[520], std::string& name) {
  char converted[kMaxFieldName + 1] = {};
  int32_t length = 0;
  if (FieldToFileName(field, sizeof field, converted, sizeof converted, &length) != 1) return false;
  name.assign(converted, static_cast<size_t>(length));
  return true;
}

// Opened for reading with no sharing: the file is there and nobody has it.
bool openable(const std::string& name) {
  os::FileHandle handle = os::file_open(name, os::kAccessRead, os::kShareNone, os::Disposition::kOpenExisting);
  if (handle == os::kInvalidFile) return false;
  os::file_close(handle);
  return true;
}

int32_t transfer(FileSubroutineRecord* record, const TransferTexts& texts, bool remove_source) {
  std::string source;
  std::string target;
  if (!field_name(record->inputName, source)) return finish(record, filled(kFormatNameRefused, texts.source), -1);
  if (!openable(source)) return finish(record, caption_text(texts.source) + caption_text(kTextNotOpenable), -1);
  if (!field_name(record->outputName, target)) return finish(record, filled(kFormatNameRefused, texts.target), -1);
  if (openable(target)) return finish(record, caption_text(texts.target) + caption_text(kTextExists), -1);
  if (FU0FCPY(nullptr, source.c_str(), target.c_str(), 0) != 0) return failed(record, texts.operation);
  if (remove_source && FU0FDEL(nullptr, source.c_str(), nullptr) != 0) return failed(record, texts.operation);
  return finish(record, caption_text(texts.done), 0);
}

}  // namespace
}  // namespace filetools

using namespace filetools;

int32_t COB_FILE_COPY(FileSubroutineRecord* record) { return transfer(record, kCopyTexts, false); }

int32_t COB_FILE_MOVE(FileSubroutineRecord* record) { return transfer(record, kMoveTexts, true); }

int32_t COB_FILE_DELETE(FileSubroutineRecord* record) {
  std::string name;
  if (!field_name(record->inputName, name)) return finish(record, filled(kFormatNameRefused, kTextDeleteFile), -1);
  if (!openable(name)) return finish(record, caption_text(kTextDeleteFile) + caption_text(kTextNotOpenable), -1);
  if (FU0FDEL(nullptr, name.c_str(), nullptr) != 0) return failed(record, kTextDeletion);
  return finish(record, caption_text(kTextDeleted), 0);
}
