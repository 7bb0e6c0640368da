// Writing the event-log entry of an error context.
#include "forms/engine/log_entries/event_entry.h"

#include <cstring>
#include <mutex>

#include "forms/engine/result/log_glue.h"

using namespace formengine;

namespace {

constexpr int32_t kApiLock = 1;
constexpr int32_t kFirstNtClass = 3;
constexpr int32_t kLastNtClass = 99;
constexpr uint32_t kPlatformFailed = 0x02003836;
constexpr uint32_t kSourceFailed = 0x02013836;
// The length leaves out the terminating zero, which gives 55 characters. With the limit of 256, a
// source name of up to 201 characters passes ZqLogEnt_EventSourceExists and one of 202 does not.
constexpr size_t kKeyPrefixLength = sizeof("SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\") - 1;
constexpr size_t kKeyLimit = 256;

// A failure of the entry itself goes into the error log of a copy of the
// context, whose own result stays as it is.
int32_t entry_failed(const ZqErrCtx* ctx, uint32_t code, uint32_t value) {
  static ZqErrCtx local;  // too large for every caller's stack
  static std::mutex lock;
  // The static copy is shared by all threads, so the lock is held from the copying until the trace
  // call has returned.
  std::lock_guard<std::mutex> hold(lock);
  local = *ctx;
  set_error(&local, code, nullptr, value);
  // A kept error that came over with the copy is wiped, so the trace is not handed an older error
  // beside the new one.
  std::memset(&local.kept, 0, sizeof local.kept);
  local.kept.code = kSuccess;
  ZqLogEnt_CallTrace(local.log, "zqlogentwin", __LINE__, "ZqLog_EventLogCtlDev", &local, nullptr, 0);
  return -1;
}

}  // namespace

extern "C" int32_t ZqLogEnt_EventSourceExists(const char* source) {
  if (source == nullptr || *source == '\0') return 0;
  return kKeyPrefixLength + std::strlen(source) > kKeyLimit ? 0 : 1;
}

extern "C" int32_t ZqLog_EventLogCtlDev(ZqErrCtx* ctx) {
  // The mark is set only after an error entry. Warnings and information entries can therefore
  // repeat, but once an error is reported, later entries of any class are dropped.
  if (ctx->event_reported == 1) return 0;
  uint32_t major = 0, minor = 0, build = 0, error = 0;
  const int32_t platform_class = ExZqEnvPlatform(&major, &minor, &build, &error);
  if (platform_class < 0) return entry_failed(ctx, kPlatformFailed, error);
  // Classes outside 3 to 99 get no entry, and that counts as success; only a negative class is a
  // failure.
  if (platform_class < kFirstNtClass || platform_class > kLastNtClass) return 0;
  const char* source = ExZqModGetEventSrcName();
  if (ZqLogEnt_EventSourceExists(source) == 0) return 0;

  const bool kept = has_kept(ctx);
  // A kept error takes precedence over the primary one for the code, its detail number and the
  // value.
  const ZqErrSlot& slot = kept ? ctx->kept : ctx->primary;
  ZqLogEventRequest request{};
  request.source = source;
  // The two numberings differ: class 2 is type 2 (warning), class 1 is type 3 (information), and
  // any other class is type 1 (error).
  request.type = ctx->event_class == 2 ? 2 : ctx->event_class == 1 ? 3 : 1;
  request.event_id = request.type == 1 ? kLogErrorEvent : request.type == 2 ? kLogWarningEvent : kLogInformationEvent;
  request.message = ctx->api_message;
  request.code = status_of(slot.code);
  request.code_number = detail_of(slot.code);
  request.detail1 = slot.value;
  request.supplement = ctx->message;
  int32_t result = 0;
  ExZqModLockThread(kApiLock);
  result = ZqLog_EventlogOutDev(&request);
  ExZqModUnlockThread(kApiLock);
  // Tested only after the unlock, so entry_failed never runs under the API lock. Both failures
  // leave the context unmarked, and a later call tries again.
  if (result == -1) return entry_failed(ctx, kPlatformFailed, request.error);
  if (result == -2) return entry_failed(ctx, kSourceFailed, request.error);
  if (ctx->event_class != 1 && ctx->event_class != 2) ctx->event_reported = 1;
  return 0;
}
