// The message text of a failure: the place line, the operating system's
// text of the error value, the extra text, the folder setting that led to
// the file, and the dump of the failing data. Every part is appended only
// while the message stays within its limit.
#include <cstdio>
#include <cstring>

#include "forms/engine/result/error_context.h"
#include "forms/platform/text_services.h"

using namespace formengine;

namespace {

const ZqErrSlot& result_slot(const ZqErrCtx* ctx) { return has_kept(ctx) ? ctx->kept : ctx->primary; }

// Appends text when the message then stays within limit bytes.
bool append(char* message, size_t& used, const char* text, size_t limit) {
  const size_t length = std::strlen(text);
  if (used + length > limit) return false;
  std::memcpy(message + used, text, length + 1);
  used += length;
  return true;
}

const char* folder_keyword(FolderSetting folder) {
  switch (folder) {
    case FolderSetting::kForms: return "MEDDIR";
    case FolderSetting::kOverlays: return "OVLPDIR";
    case FolderSetting::kMedia: return "MEDIADIR";
    default: return nullptr;
  }
}

}  // namespace

extern "C" char* Zqccm_ErrFormat(ZqErrCtx* ctx) {
  const ZqErrSlot& slot = result_slot(ctx);
  char* message = ctx->message;
  size_t used = std::strlen(message);
  char field[kFieldNameLimit + 1];
  Zqccm_ErrFieldName(ctx, slot.field, field);
  char line[kMessageBuffer];
  if (field[0] != '\0')
    std::snprintf(line, sizeof line, "%u,%s,%s,%s\n", ctx->page_counter + 1, ctx->form_file, ctx->record_name, field);
  else
    std::snprintf(line, sizeof line, "%u,%s,%s,\n", ctx->page_counter + 1, ctx->form_file, ctx->record_name);
  if (!append(message, used, line, kMessageLimit)) return nullptr;
  if (slot.value != 0) {
    char system_text[kMessageBuffer] = {};
    ExZqComErrorString(slot.value, system_text, static_cast<uint32_t>(kMessageLimit - used + 1), slot.os_kind);
    append(message, used, system_text, kMessageLimit);
  }
  if (slot.extra[0] != '\0') {
    std::snprintf(line, sizeof line, "%.*s\n", static_cast<int>(kExtraText), slot.extra);
    if (!append(message, used, line, kMessageLimit)) return message + used;
  }
  const char* keyword = folder_keyword(ctx->folder);
  if (keyword != nullptr && ctx->folder_value != nullptr && ctx->folder_value[0] != '\0') {
    std::snprintf(line, sizeof line, "%s=%.*s\n", keyword, static_cast<int>(kFolderLineLimit), ctx->folder_value);
    append(message, used, line, kFolderLineLimit);
  }
  return message + used;
}

extern "C" char* Zqccm_ErrDataDump(ZqErrCtx* ctx, char* at) {
  const ZqErrSlot& slot = result_slot(ctx);
  size_t used = static_cast<size_t>(at - ctx->message);
  for (uint32_t i = 0; i < slot.data_length && slot.data != nullptr && used + 2 <= kMessageLimit; ++i) {
    std::snprintf(ctx->message + used, 3, "%2.2X", slot.data[i]);
    used += 2;
  }
  return ctx->message + used;
}
