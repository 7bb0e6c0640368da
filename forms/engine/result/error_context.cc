// Recording results in an error context.
#include "forms/engine/result/error_context.h"

#include <cstring>

#include "forms/platform/text_services.h"

namespace formengine {
namespace {

// Fills and reads the two result slots of a context. New failures overwrite the primary slot;
// Zqccm_ErrKeepFirst copies it into the kept slot, which the readers then prefer while it holds a
// status other than success. An empty slot is not all zero, since its code is "00" (0x3030), so a
// context has to go through Zqccm_ErrInit or Zqccm_ErrReset before has_kept can be relied on.
void clear_slot(ZqErrSlot& slot) {
  slot = ZqErrSlot{};
  slot.code = kSuccess;
}

}  // namespace

void set_error(ZqErrCtx* ctx, uint32_t code, const char* text, uint32_t value, uint8_t os_kind) {
  ctx->primary.code = code;
  // The pointer is stored, not the characters, so the text must outlive the context's use of it.
  // Field, data and extra of the slot keep their earlier contents.
  ctx->primary.text = text;
  ctx->primary.value = value;
  ctx->primary.os_kind = os_kind;
}

void set_os_error(ZqErrCtx* ctx, uint32_t error, bool errno_number, uint16_t no_space_detail,
                  uint16_t no_memory_detail, uint16_t other_detail, const char* text) {
  const int32_t kind = Zqccm_ErrorClass(ctx, error, errno_number ? 1 : 0);
  // Class 1 with detail 0x3090 gives 0x30903230: the detail in the high half, "20" in the low
  // half.
  const uint32_t code = kind == 1   ? result_code("20", no_space_detail)
                        : kind == 2 ? result_code("21", no_memory_detail)
                                    : result_code("18", other_detail);
  set_error(ctx, code, text, error, errno_number ? 1 : 0);
}

void set_both(ZqErrCtx* ctx, uint32_t code) {
  ctx->primary.code = code;
  ctx->kept.code = code;
}

// Only the low 16 bits are compared, so a kept 0x00013030 still counts as success and can be
// replaced.
bool has_kept(const ZqErrCtx* ctx) { return status_of(ctx->kept.code) != kSuccess; }

uint32_t effective_code(const ZqErrCtx* ctx) { return has_kept(ctx) ? ctx->kept.code : ctx->primary.code; }

}  // namespace formengine

using namespace formengine;

extern "C" void Zqccm_ErrReset(ZqErrCtx* ctx) {
  clear_slot(ctx->primary);
  clear_slot(ctx->kept);
  ctx->session = nullptr;
  ctx->folder = FolderSetting::kNone;
  ctx->folder_value = nullptr;
  ctx->message[0] = '\0';
  ctx->form_file[0] = '\0';
  std::memset(ctx->record_name, 0, sizeof ctx->record_name);
}

extern "C" void Zqccm_ErrInit(ZqErrCtx* ctx) {
  Zqccm_ErrReset(ctx);
  ctx->module = nullptr;
  ctx->log = nullptr;
}

extern "C" void Zqccm_ErrKeepFirst(ZqErrCtx* ctx) {
  if (!has_kept(ctx)) ctx->kept = ctx->primary;
}

extern "C" uint16_t Zqccm_ErrEffective(const ZqErrCtx* ctx) { return status_of(effective_code(ctx)); }

extern "C" int32_t Zqccm_ErrorClass(ZqErrCtx* ctx, uint32_t error, int32_t runtime_library) {
  ctx->primary.os_kind = runtime_library != 0 ? 1 : 0;
  return ExZqComSysErrorChk(error, runtime_library);
}

extern "C" void Zqccm_ErrFieldName(const ZqErrCtx*, const char* field, char* out) {
  out[0] = '\0';
  if (field == nullptr) return;
  // `out` needs kFieldNameLimit + 1 bytes, 129, for the longest name and its terminator.
  const size_t length = strnlen(field, kFieldNameLimit);
  std::memcpy(out, field, length);
  out[length] = '\0';
}
