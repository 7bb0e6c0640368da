#include "debugger/engine/evaluation/conversions/code_tables.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "debugger/engine/evaluation/conversions/code_table_buffers.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/cleanup_list.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/code_page.h"

namespace debugengine {
namespace {

constexpr uint16_t kCodeSets = 5;

enum step_kind : uint8_t { kToWide = 1, kFromWide = 16, kSwapBytes = 17 };

struct table_step {
  uint8_t kind;
  uint32_t read_page;
  uint32_t write_page;
};

struct code_table {
  uint8_t steps;
  table_step step[2];
};

constexpr uint32_t kAnsi = 0, kUtf8Page = 65001;

// Indexed by source, then target code set; a table of no steps is no table.
constexpr std::array<std::array<code_table, kCodeSets>, kCodeSets> kTables = [] {
  std::array<std::array<code_table, kCodeSets>, kCodeSets> tables{};
  tables[kSystemCodePage][kUtf8] = {2, {{kToWide, kAnsi, 0}, {kFromWide, 0, kUtf8Page}}};
  tables[kSystemCodePage][kUtf16BigEndian] = {2, {{kToWide, kAnsi, 0}, {kSwapBytes, 0, 0}}};
  tables[kSystemCodePage][kUtf16LittleEndian] = {1, {{kToWide, kAnsi, 0}, {}}};
  tables[kUtf16BigEndian][kUtf16LittleEndian] = {1, {{kSwapBytes, 0, 0}, {}}};
  tables[kUtf16LittleEndian][kUtf16BigEndian] = {1, {{kSwapBytes, 0, 0}, {}}};
  return tables;
}();

struct buffer {
  unsigned char*& bytes;
  uint32_t& size;
};

buffer work_buffer(bool second) {
  code_table_buffers& tables = ses_code_tables();
  return second ? buffer{tables.b, tables.b_size} : buffer{tables.a, tables.a_size};
}

bool allocate(buffer b, uint32_t size) {
  b.bytes = static_cast<unsigned char*>(svc_alloc(size, kKeptPool, 0, 0));
  b.size = b.bytes != nullptr ? size : 0;
  return b.bytes != nullptr;
}

// The buffer given back and taken again 480 bytes larger.
bool grow(buffer b) {
  uint32_t size = b.size + kWorkBufferStep;
  if (b.bytes != nullptr) svc_free(b.bytes);
  b.bytes = nullptr;
  b.size = 0;
  return allocate(b, size);
}

std::string charset_of(uint32_t page) {
  return platform::os::code_page_charset(page == kAnsi ? platform::os::ansi_code_page() : page);
}

// One converter per pair of charsets and thread: opening one costs more than
// a short conversion.
platform::os::CharsetConverter& converter(const std::string& to, const std::string& from) {
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<platform::os::CharsetConverter>> open;
  auto& made = open[{to, from}];
  if (!made) made = std::make_unique<platform::os::CharsetConverter>(to.c_str(), from.c_str());
  return *made;
}

enum class outcome { done, failed, no_memory };

// A system conversion into `out`, retried in a buffer 480 bytes larger for
// as long as the output does not fit.
outcome convert(const std::string& to, const std::string& from, const unsigned char* input, uint32_t length,
                buffer out, uint32_t& written) {
  platform::os::CharsetConverter& c = converter(to, from);
  if (!c.valid()) return outcome::failed;
  for (;;) {
    c.reset();
    const char* in = reinterpret_cast<const char*>(input);
    size_t in_left = length;
    char* at = reinterpret_cast<char*>(out.bytes);
    size_t out_left = out.size;
    auto status = c.convert(in, in_left, at, out_left);
    if (status == platform::os::CharsetConverter::Status::kDone) status = c.finish(at, out_left);
    if (status == platform::os::CharsetConverter::Status::kDone) {
      written = static_cast<uint32_t>(out.size - out_left);
      return outcome::done;
    }
    if (status != platform::os::CharsetConverter::Status::kNoRoom) return outcome::failed;
    if (!grow(out)) return outcome::no_memory;
  }
}

outcome swap_bytes(const unsigned char* input, uint32_t length, buffer out, uint32_t& written) {
  if (length % 2 != 0) return outcome::failed;
  while (out.size < length) {
    if (!grow(out)) return outcome::no_memory;
  }
  for (uint32_t i = 0; i < length; i += 2) {
    unsigned char first = input[i];
    out.bytes[i] = input[i + 1];
    out.bytes[i + 1] = first;
  }
  written = length;
  return outcome::done;
}

outcome run_step(const table_step& s, const unsigned char* input, uint32_t length, buffer out, uint32_t& written) {
  switch (s.kind) {
    case kToWide:
      return convert("UTF-16LE", charset_of(s.read_page), input, length, out, written);
    case kFromWide:
      if (length % 2 != 0) svc_abort(12806);
      return convert(charset_of(s.write_page), "UTF-16LE", input, length, out, written);
    case kSwapBytes:
      return swap_bytes(input, length, out, written);
  }
  svc_abort(12807);
}

int result_of(outcome o) { return o == outcome::no_memory ? 100 : 1; }

}  // namespace

int cnv_code_table(uint8_t reserved, uint16_t pool, uint16_t source, uint16_t target, const void* data,
                   uint32_t length, void** result, uint32_t* result_length) {
  if (data == nullptr || length == 0) svc_abort(12800);
  if (source >= kCodeSets) svc_abort(12803);
  if (target >= kCodeSets) svc_abort(12804);
  const code_table& table = kTables[source][target];
  if (table.steps == 0) svc_abort(12805);
  if (reserved != 0) svc_abort(12802);
  if (pool > kCallerPool) svc_abort(12801);
  if (*result == nullptr) *result_length = 0;

  for (bool second : {false, true}) {
    buffer b = work_buffer(second);
    if (b.bytes == nullptr && !allocate(b, kWorkBufferStep)) return 100;
  }
  // The last step writes into buffer B; a two-step table's first into A.
  const unsigned char* input = static_cast<const unsigned char*>(data);
  uint32_t input_length = length;
  for (uint8_t i = 0; i < table.steps; ++i) {
    buffer out = work_buffer(i + 1 == table.steps);
    uint32_t written = 0;
    outcome o = run_step(table.step[i], input, input_length, out, written);
    if (o != outcome::done) return result_of(o);
    input = out.bytes;
    input_length = written;
  }

  if (*result_length == 0) {
    void* made = svc_alloc(input_length != 0 ? input_length : 1, pool, 0, 0);
    if (made == nullptr) return 100;
    *result = made;
  } else if (*result_length < input_length) {
    return 1;
  }
  std::memcpy(*result, input, input_length);
  *result_length = input_length;
  return 0;
}

void cnv_init_work() {
  if ((ses_start().switches & kSwitchCodeSetBuffers) != 0) {
    if (!allocate(work_buffer(false), kWorkBufferStep)) leave_call(-3);
    if (!allocate(work_buffer(true), kWorkBufferStep)) {
      cnv_free_work();
      leave_call(-3);
    }
  }
  ses_add_cleanup(cnv_free_work);
}

void cnv_free_work() {
  for (bool second : {false, true}) {
    buffer b = work_buffer(second);
    if (b.bytes != nullptr) svc_free(b.bytes);
    b.bytes = nullptr;
    b.size = 0;
  }
}

uint16_t svc_code_mode() { return 0; }

}  // namespace debugengine
