// The LW printer library session: its start with the start blocks, the
// item list and the lp command line (`zqlwk_start`), and its end.
#include <cstring>
#include <string>

#include "forms/engine/log_entries/api_time.h"
#include "forms/engine/log_entries/call_timer.h"
#include "forms/engine/streams/stream_device.h"

namespace formengine {
namespace {

constexpr uint32_t kCommandLine = 1024;
constexpr uint32_t kStartItems = 644;
constexpr uint16_t kItemPrinterId = 1;
constexpr uint16_t kItemDriver = 2;
constexpr uint16_t kItemEnvironment = 258;
constexpr uint16_t kItemCommandLine = 260;

#pragma pack(push, 1)
struct StartBlock1 {
  uint16_t mode;
  uint16_t x_resolution;
  uint16_t y_resolution;
  uint16_t reserved;
};
struct StartBlock2 {
  uint16_t value_10;
  uint16_t value_6;
  uint32_t identifiers;
  char code_sets[4][4];
};
#pragma pack(pop)
static_assert(sizeof(StartBlock2) == 24);

uint16_t output_mode(const StreamOutput& out) {
  if ((out.caps1 & kCaps1ImageColour) != 0) return 9;
  if ((out.caps3 & kCaps3Kind4000) != 0) return 8;
  if ((out.caps1_option & kOwnEndResult) != 0) return 7;
  return 0;
}

// A title goes between single quotes: a quote inside it is closed,
// escaped and reopened, so that the title stays one argument.
std::string quoted_title(const char* title) {
  std::string text;
  for (const char* at = title; *at != '\0'; ++at) text += *at == '\'' ? std::string("'\\''") : std::string(1, *at);
  return text;
}

void fail_start(ZqErrCtx* ctx, Devtbl* device, int32_t line, uint32_t number) {
  zqlwk_unbind(device);
  stream_failure(ctx, result_code("10", 0x4D10), __FILE__, line, "zqstmopn", "LW_Mintlwk", number);
}

}  // namespace

bool zqlwk_cmdline(const StreamSettings& s, char* line, uint32_t capacity) {
  std::string text = "lp ";
  if (s.banner_off != 0) text += "-o nobanner ";
  if (s.copies != 0) text += "-n " + std::to_string(s.copies) + " ";
  if (s.destination[0] != '\0') text += std::string("-d ") + s.destination + " ";
  if (s.put_message == 0 && s.qid_set == 0) text += "-s ";
  if (s.overlay_folder[0] != '\0') text += std::string("-y op=") + s.overlay_folder + "/kol5 ";
  if (s.title[0] != '\0') text += "-t '" + quoted_title(s.title) + "' ";
  text += "-c";
  if (text.size() + 1 > capacity) return false;
  std::memcpy(line, text.c_str(), text.size() + 1);
  return true;
}

int32_t zqlwk_start(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device) {
  const StreamSettings& s = ditbl->stream;
  const StreamOutput& out = ditbl->prinf->stream_output;
  StartBlock1 block1{output_mode(out), 1440, 1440, 0};
  StartBlock2 block2{};
  block2.value_10 = 10;
  block2.value_6 = 6;
  block2.identifiers = 1;
  const bool ucs2 = ditbl->session != nullptr && ditbl->session->code_type == 16;
  std::memcpy(block2.code_sets[0], ucs2 ? "4002" : "2000", 4);

  char command[kCommandLine] = {};
  uint8_t buffer[kStartItems];
  StmItemList items(buffer, sizeof buffer);
  const char* address = command;
  // A line that does not fit is refused, never cut.
  bool built = zqlwk_cmdline(s, command, sizeof command);
  if (built && s.printer_id[0] != '\0') built = items.add_text(kItemPrinterId, s.printer_id);
  built = built && items.add_text(kItemDriver, s.driver) && items.add_text(kItemEnvironment, s.env) &&
          items.add(kItemCommandLine, &address, sizeof address);
  if (!built) {
    fail_start(ctx, device, __LINE__, 0);
    return -1;
  }
  ZqStmLib* library = device->library;
  const CallTimer timer;
  const uint32_t handle = reinterpret_cast<StmStart>(library->entries[kMintlwk])(&block1, &block2, items.bytes());
  timer.line("LWT", ditbl->stream.lw_time_log != 0, "mintlwk : start", ditbl->session);
  int32_t number = 0;
  auto error_entry = reinterpret_cast<StmError>(library->entries[kMgeterr]);
  if (handle == 0) {
    fail_start(ctx, device, __LINE__, 0);
    return -1;
  }
  error_entry(handle, &number);
  if (number != 0) {
    int32_t cancel = 0;
    reinterpret_cast<StmEnd>(library->entries[kMtrmlwk])(handle, &cancel);
    fail_start(ctx, device, __LINE__, static_cast<uint32_t>(number));
    return -1;
  }
  device->library_session = handle;
  std::memcpy(ditbl->stream.output_name, s.driver, sizeof ditbl->stream.output_name);
  return 0;
}

int32_t zqlwk_end(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device) {
  ZqStmLib* library = device->library;
  int32_t cancel = (ditbl->flags & kDitblCancel) != 0 ? 1 : 0;
  const CallTimer timer;
  int32_t result = reinterpret_cast<StmEnd>(library->entries[kMtrmlwk])(device->library_session, &cancel);
  timer.line("LWT", ditbl->stream.lw_time_log != 0, "mtrmlwk : end", ditbl->session);
  // The totals of the session's page changes follow once a page was made,
  // also after a failed end.
  if (ditbl->stream.lw_time_log != 0 && ditbl->page_counter != 0)
    ZqLogEnt_ApiTime("LWT", static_cast<int32_t>(ditbl->stream.page_change_clock_ms),
                     static_cast<int32_t>(ditbl->stream.page_change_wall_ms), "mchgpag : change page", nullptr,
                     nullptr, ditbl->session);
  if (result == 0) return 0;
  int32_t number = result;
  if ((ditbl->prinf->stream_output.caps1_option & kOwnEndResult) == 0)
    reinterpret_cast<StmError>(library->entries[kMgeterr])(device->library_session, &number);
  stream_failure(ctx, result_code("40", 0x4D20), __FILE__, __LINE__, "zqstmcls", "LW_Mtrmlwk",
                 static_cast<uint32_t>(number));
  return -1;
}

}  // namespace formengine
