// The binding of the LW printer library (module id 29) and the merge of
// its capabilities into the output description.
#include <cstring>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/streams/stream_device.h"

namespace formengine {
namespace {

constexpr int32_t kLwLibraryId = 29;

}  // namespace

const char* const kStmEntryNames[kStmEntryCount] = {
    "mintlwk", "mtrmlwk", "mgeterr", "msetbwp", "mchgpag", "mlocbb", "mlocmwb", "msettfat", "mputtf",
    "msetclrt", "mputpl", "mputpls", "mputacax", "mputplg", "mputra", "mputacca", "msetlnk", "msetlnw",
    "msetlnc", "msetflis", "msetfec", "msethi", "msetolnk", "msetolnw", "msetolnc", "msetolnv", "msetdtc",
    "msetolcps", "msetmda", "minqlwk", "mloc2bb"};

void stream_failure(ZqErrCtx* ctx, uint32_t code, const char* source, int32_t line, const char* routine,
                    const char* callee, uint32_t value) {
  set_error(ctx, code, callee, value);
  ZqLogEnt_CallTrace(ctx->log, source, line, routine, ctx, callee, value);
}

int32_t zqlwk_loadlib(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device) {
  ZqStmLib* table = nullptr;
  printplatform::ZqSpgetList list[] = {{&table, sizeof(ZqStmLib)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    stream_failure(ctx, result_code("21", 0x0210), __FILE__, __LINE__, "zqstmdll", "ExZqMemSpget", error);
    return -1;
  }
  std::memset(table, 0, sizeof *table);
  table->handle = handle;
  const char* name = ExZqModGetName(ditbl->module, kLwLibraryId);
  table->module = name != nullptr ? ExZqModLoad(name, &error) : nullptr;
  if (table->module == nullptr) {
    ExZqMemSpdel(handle);
    stream_failure(ctx, result_code("9H", 0x0D10), __FILE__, __LINE__, "zqstmdll", "ExZqModLoad", error);
    return -1;
  }
  // minqlwk and mloc2bb, the last two, may be missing.
  for (int entry = 0; entry < kStmEntryCount; ++entry) {
    table->entries[entry] = ExZqModGetAddress(table->module, kStmEntryNames[entry], &error);
    if (table->entries[entry] == nullptr && entry < kMinqlwk) {
      ExZqModUnload(table->module);
      ExZqMemSpdel(handle);
      stream_failure(ctx, result_code("9H", 0x0D11), __FILE__, __LINE__, "zqstmdll", "ExZqModGetAddress", error);
      return -1;
    }
  }
  device->library = table;
  return 0;
}

void zqlwk_unbind(Devtbl* device) {
  ZqStmLib* table = device->library;
  if (table == nullptr) return;
  device->library = nullptr;
  if (table->module != nullptr) ExZqModUnload(table->module);
  ExZqMemSpdel(table->handle);
}

void zqlwk_inquire(Ditbl* ditbl, Devtbl* device) {
  StreamOutput& out = ditbl->prinf->stream_output;
  auto inquire = reinterpret_cast<StmInquire>(device->library->entries[kMinqlwk]);
  if (inquire != nullptr) {
    uint32_t caps = 0;
    uint32_t second = 0;
    uint32_t third = 0;
    inquire(&caps, &second, &third);
    if ((caps & 0x001) != 0) out.caps3 |= kCaps3TwoDimensional;
    if ((caps & 0x004) != 0) {
      out.caps2 |= 0x80000000u;
      out.options[1] |= 0x10;
      out.options[2] |= 0x80;
      out.caps1_option |= kOwnEndResult;
    }
    if ((caps & 0x008) != 0) out.caps3 |= kCaps3Kind2000;
    if ((caps & 0x010) != 0) out.caps1_option |= kOwnEndResult;
    if ((caps & 0x020) != 0) out.caps3 |= kCaps3Kind4000;
    if ((caps & 0x080) != 0) out.caps1_option |= kPitchFine;
    if ((caps & 0x100) != 0) out.caps1 |= kCaps1ImageColour;
  }
  if (ditbl->stream.lw_old_pos == 1) out.caps4 &= static_cast<uint16_t>(~1u);
}

}  // namespace formengine
