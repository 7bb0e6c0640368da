// An identification printer library answering anything: the input gives
// every result, detailed error number and read buffer in turn, and the read
// requests' kinds, flags and places. Sheet insert, print, the reads, eject,
// identification and mail-code output, page control and page set and the
// close must end with a status each time, the returned lengths within
// their requests, and nothing copied past a buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/session/session_block.h"

namespace {

using namespace formengine;

const uint8_t* input = nullptr;
size_t left = 0;

// Gives 0 once the input is used up, so a step begun on the last bytes can still finish;
// `next_result` then answers 0 as well.
uint8_t next_byte() {
  if (left == 0) return 0;
  --left;
  return *input++;
}
uint16_t next_result() {
  // Mostly the results the library documents, sometimes any 16 bits.
  static constexpr uint16_t kResults[] = {0, 1, 2, 7, 8, 9, 10, 11, 256, 0, 0, 0};
  const uint8_t pick = next_byte();
  // 240 is 20 times the 12 table entries, so each entry is equally likely and 0, listed four
  // times, comes up in a third of these picks. A pick of 25 gives entry 1, the result 1.
  if (pick < 240) return kResults[pick % (sizeof kResults / sizeof kResults[0])];
  return static_cast<uint16_t>(next_byte() | next_byte() << 8);
}
void fill(uint8_t* buffer, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) buffer[i] = next_byte();
}

uint16_t plain(void*) { return next_result(); }
uint16_t numbered(void*, int32_t) { return next_result(); }
uint16_t output(void*, const void*, int32_t) { return next_result(); }
uint16_t write_id(void*, uint16_t, const uint8_t*) { return next_result(); }
uint16_t poc(void*, const uint16_t*) { return next_result(); }
uint16_t mail_loc(void*, int16_t, int16_t) { return next_result(); }
uint16_t mail_code(void*, int32_t, const char* text) {
  if (std::strlen(text) > 255) std::abort();
  return next_result();
}
// Fills the whole buffer before the result is drawn, whatever that result is, so the caller must
// provide `kIdBuffer` bytes even for a failed read.
uint16_t read_id(void*, int32_t, uint8_t* buffer) {
  fill(buffer, kIdBuffer);
  return next_result();
}
uint16_t read_bar(void*, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t* buffer) {
  fill(buffer, kBarBuffer);
  return next_result();
}
uint16_t get_error(void*) { return static_cast<uint16_t>(next_byte() | next_byte() << 8); }

void bind(WinDevtbl* dev) {
  ImdLibrary* library = nullptr;
  printplatform::ZqSpgetList list[] = {{&library, sizeof(ImdLibrary)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) std::abort();
  // Must come before the handle is stored, or it would wipe it. It also leaves null each entry not
  // bound below.
  std::memset(library, 0, sizeof *library);
  library->handle = handle;
  void** e = library->entries;
  // The casts drop the signatures, so the compiler cannot check that a function fits its index; a
  // changed entry signature must be changed here by hand.
  e[kImppClose] = e[kImppStartPrint] = reinterpret_cast<void*>(&plain);
  e[kImppCsfIn] = e[kImppCsfOut] = e[kImppPrint] = reinterpret_cast<void*>(&numbered);
  e[kImppWriteBar] = e[kImppOcr] = reinterpret_cast<void*>(&output);
  e[kImppWriteId] = reinterpret_cast<void*>(&write_id);
  e[kImppPoc] = reinterpret_cast<void*>(&poc);
  e[kImppMailLoc] = reinterpret_cast<void*>(&mail_loc);
  e[kImppMailCode] = reinterpret_cast<void*>(&mail_code);
  e[kImppReadId] = reinterpret_cast<void*>(&read_id);
  e[kImppReadBar] = reinterpret_cast<void*>(&read_bar);
  e[kImppGetError] = reinterpret_cast<void*>(&get_error);
  e[kImppRetry] = reinterpret_cast<void*>(&numbered);
  dev->imd = library;
}

// `ctx` is taken by reference because callers run the engine call in the same argument list; a
// copy could be made before the call fills it in.
void expect_status(const ZqErrCtx& ctx, int32_t result) {
  if (result != 0 && status_of(ctx.primary.code) == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input = data;
  left = size;
  auto ditbl = std::make_unique<Ditbl>();
  auto prinf = std::make_unique<Prinf>();
  ditbl->prinf = prinf.get();
  ditbl->device.device_class = 1;
  ditbl->prinf->imd_opened = kImdOpenedBit;
  WinDevtbl dev{};
  bind(&dev);
  ZqErrCtx ctx{};
  int32_t (*const controls[])(ZqErrCtx*, Ditbl*, WinDevtbl*) = {zqfwr033_csins, zqfwr035_print, zqfwr034_csejc};
  while (left > 0 && dev.imd != nullptr) {
    const uint8_t step = next_byte() % 10;
    // Cleared for each step, so an earlier step's code cannot pass for one the current step failed
    // to set.
    ctx = ZqErrCtx{};
    if (step < 3) {
      expect_status(ctx, controls[step](&ctx, ditbl.get(), &dev));
    } else if (step == 3) {
      IdReadRequest read{};
      read.option = next_byte() & 1;
      const int32_t result = zqfrd040_idrd(&ctx, ditbl.get(), &dev, &read);
      expect_status(ctx, result);
      // Checked after failed reads too; `read` starts zeroed, so a length never set passes.
      if (read.length > sizeof read.data) std::abort();
    } else if (step == 4) {
      BarReadRequest read{};
      read.kind = next_byte();
      read.flags = next_byte();
      read.height = static_cast<int32_t>(next_byte() << 8 | next_byte());
      read.column = static_cast<int32_t>(next_byte() << 8 | next_byte());
      const int32_t result = zqfrd041_bcdrd(&ctx, ditbl.get(), &dev, &read);
      expect_status(ctx, result);
      if (read.length > sizeof read.data) std::abort();
    } else if (step == 5) {
      // An identification command whose count may say more than it holds.
      uint8_t command[12];
      const uint32_t length = next_byte() % (sizeof command + 1);
      fill(command, length);
      expect_status(ctx, zqfwr048_wrid(&ctx, ditbl.get(), &dev, command, length));
    } else if (step == 6) {
      // A mail-code item of any flags, place and text.
      uint8_t item[300];
      // One byte reaches only 255, so two are added to cover lengths 0 to 300: 200 + 150 = 350
      // gives 49.
      const uint32_t length = (next_byte() + next_byte()) % (sizeof item + 1);
      fill(item, length);
      expect_status(ctx, zqfwr046_post(&ctx, ditbl.get(), &dev, item, length));
    } else if (step == 7) {
      // Page control and page set with any page settings.
      ImdPageSettings& imd = ditbl->printer.imd;
      imd.sheet_feeder = next_byte() & 1;
      imd.paper_feed = next_byte() % 3;
      imd.code = next_byte();
      ditbl->device.page.paper_size = next_byte();
      ditbl->device.page.page_width = static_cast<uint32_t>(next_byte() << 24 | next_byte());
      dev.current_y = static_cast<int32_t>(next_byte() << 8 | next_byte());
      expect_status(ctx, zqfwr041_impgctl(&ctx, ditbl.get(), &dev));
    } else if (step == 8) {
      expect_status(ctx, zqfwr042_impgset(&ctx, ditbl.get(), &dev));
    } else {
      expect_status(ctx, zqfcl302_imdcls(&ctx, ditbl.get(), &dev));
      // The close has to clear the pointer even when the library answers with a failure; this also
      // ends the loop.
      if (dev.imd != nullptr) std::abort();
    }
  }
  // Reached with the library still bound only when the input has run out, so the closing calls are
  // answered with zeros.
  if (dev.imd != nullptr) zqfcl302_imdcls(&ctx, ditbl.get(), &dev);
  return 0;
}
