#include "forms/engine/session/session_accessors.h"

#include "forms/platform/text_services.h"

using namespace formengine;

extern "C" Ditbl* Zqccm_GetDitbl(Zelct* session) { return session->ditbl; }
extern "C" void* Zqccm_GetDevWork(Zelct* session) { return session->device_work; }
extern "C" ExZqTbl* Zqccm_GetModCtx(Zelct* session) { return session->module; }
extern "C" ZqErrCtx* Zqccm_GetErrCtx(Zelct* session) { return session->error_context; }

// The form model gives the kind byte; a session without a current form has none.
extern "C" uint8_t Zqccm_GetFormFlags(Zelct* session) {
  return session->current_form == nullptr ? 255 : session->form_kind;
}

extern "C" void Zqccm_SetErrCtx(Zelct* session, ZqErrCtx* ctx) {
  const ZqErrCtx* old = session->error_context;
  if (old != nullptr && old != ctx) {
    ctx->module = old->module;
    ctx->log = old->log;
    ctx->file_name = old->file_name;
    ctx->event_suppressed = old->event_suppressed;
  }
  session->error_context = ctx;
  session->ditbl->error_context = ctx;
}

extern "C" void Zqccm_NulToChar(char* target, const char* source, uint32_t length, char fill) {
  for (uint32_t i = 0; i < length; ++i) target[i] = source[i] == '\0' ? fill : source[i];
}

extern "C" uint8_t Zqccm_GetOutCodeSet(Zelct* session) { return session->code_type; }

extern "C" int32_t Zqccm_GetOutByteOrder(Zelct* session) {
  const uint8_t type = session->prinf->device_type;
  return type == kTypePdf || type == kTypeXlsx ? 6 : ExZqEnvByteOrder();
}

extern "C" uint8_t Zqccm_ConvCodeToId(uint8_t code_kind) {
  switch (code_kind) {
    case 1: return 0;
    case 2: return 1;
    case 3: case 6: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 11;
    case 16: return 10;
    default: return static_cast<uint8_t>(ExZqEnvSystemCode());
  }
}

extern "C" uint8_t Zqccm_ConvIdToCode(uint8_t code_set) {
  switch (code_set) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 11: return 7;
    case 10: return 16;
    default: return 0;
  }
}

extern "C" uint8_t Zqccm_NarrowCodeKind(uint8_t code_kind) { return code_kind == 1 || code_kind == 2 ? code_kind : 0; }
