// The requests of an object's class data and of a data trace's state on a
// thread (53, 54) against a stub engine: the inputs in their order, the
// CDL with its entries' tails (a read item's DNM and data block, a
// name-only item's DNM), the one-entry DTE.
#include <cstddef>
#include <cstring>
#include <string>

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/relay/tests/requests_fixture.h"

namespace dbgrelay::testing {
namespace {

using answer = request_answer;

// COUNTER's name parts without object levels.
const char kCounterParts[14] = "\0COUNTER\0\0\0\0\0";

eng::caller_name_list* counter_names() {
  auto* dnm = chain_record<eng::caller_name_list>(eng::caller_name_list_size(1));
  dnm->count = 1;
  dnm->entries[0] = static_cast<char*>(chain_alloc(sizeof kCounterParts));
  std::memcpy(dnm->entries[0], kCounterParts, sizeof kCounterParts);
  return dnm;
}

std::string cdl_inputs;

// Two entries: COUNTER read (a 16-byte block: 12 bytes of DAT, the value
// 6), COUNTER again by its name alone with 0x1120.
int16_t class_data(eng::dbq_session*, eng::ERR** err, const char* class_name, uint32_t sections,
                   const char* data_name, const eng::program_name_record* program, uint32_t level, uint32_t thread,
                   eng::CDL** cdl) {
  note("GCDL");
  cdl_inputs = std::string(class_name != nullptr ? class_name : "(null)") + " " + std::to_string(sections) + " " +
               (data_name != nullptr ? data_name : "(null)") + " " +
               (program != nullptr ? program->first : "(null)") + " " + std::to_string(level) + " " +
               std::to_string(thread);
  *err = nullptr;
  auto* list = chain_record<eng::CDL>(eng::list_size<eng::CDL>(2));
  std::memset(list, 0, eng::list_size<eng::CDL>(2));
  list->count = 2;
  auto* block = chain_record<uint32_t>(16);
  const uint32_t words[4] = {16, 4, 0x2D, 6};
  std::memcpy(block, words, sizeof words);
  list->entries[0] = {2, 0, counter_names(), nullptr, block, 0};
  list->entries[1] = {2, 1, counter_names(), nullptr, nullptr, eng::kCdlNoStorage};
  *cdl = list;
  return 0;
}

// Request 53: the inputs in their order (absent ones null), the CDL's
// image (entries of 20 bytes, present pointers as 1), then each entry's
// DNM and data block; RequestSection travels in a 16-bit slot.
TEST_F(RequestsTest, AnObjectsClassDataComeAsItsCdl) {
  entries_.gcdl = class_data;
  const uint32_t record[3] = {1, 0, 0x1000};
  const std::vector<uint8_t> body = body_builder()
                                        .u32(0)
                                        .text("B")
                                        .u32(0x14000)
                                        .text("OBJREF")
                                        .u32(1)
                                        .block(record, 12)
                                        .string("INNER")
                                        .u32(3)
                                        .u32(0x77)
                                        .bytes();
  const answer a = request(53, body);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(cdl_inputs, "B 16384 OBJREF INNER 3 119");
  uint8_t image[44] = {2};
  const uint8_t read_entry[20] = {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  const uint8_t name_entry[20] = {2, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x11};
  std::memcpy(image + 4, read_entry, 20);
  std::memcpy(image + 24, name_entry, 20);
  const uint8_t dnm_image[8] = {1, 0, 0, 0, 1};
  const uint32_t data[4] = {16, 4, 0x2D, 6};
  const std::vector<uint8_t> expected = body_builder()
                                            .u16(0)
                                            .u16(0)
                                            .u32(0)
                                            .u32(1)
                                            .u16(2)
                                            .block(image, 44)
                                            .u16(1)
                                            .block(dnm_image, 8)
                                            .u16(13)
                                            .block(kCounterParts, 13)
                                            .u32(16)
                                            .block(data, 16)
                                            .u16(1)
                                            .block(dnm_image, 8)
                                            .u16(13)
                                            .block(kCounterParts, 13)
                                            .bytes();
  EXPECT_EQ(a.body, expected);
  // A null CDL: its presence word 0; absent texts reach the entry null.
  entries_.gcdl = [](eng::dbq_session*, eng::ERR** err, const char*, uint32_t, const char*,
                     const eng::program_name_record*, uint32_t, uint32_t, eng::CDL** cdl) -> int16_t {
    *err = nullptr;
    *cdl = nullptr;
    return 0;
  };
  EXPECT_EQ(request(53, body).body, slots({0, 0, 0, 0}));
  entries_.gcdl = class_data;
  request(53, body_builder().u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).bytes());
  EXPECT_EQ(cdl_inputs, "(null) 0 (null) (null) 0 0");
  // Cut before the thread: the reader's code, nothing called.
  stub.calls.clear();
  EXPECT_EQ(request(53, std::vector<uint8_t>(body.begin(), body.end() - 8)).body,
            slots({0xFFFF, (kReadSlot32Advance + 1) & 0xFFFF}));
  EXPECT_TRUE(stub.calls.empty());
  reply_.set({});
  EXPECT_EQ(KernelServerMain(53, 60000, reply_.number()), 0);
  EXPECT_EQ(reply_.bytes(), slots({0xFFFF, 42107}));
}

// Request 54: the ID and thread in, the one-entry DTE out (a waiting
// trace's: its program's text, no image); refused: ERR alone.
TEST_F(RequestsTest, ATraceStateComesAsItsDte) {
  entries_.gdte = [](eng::dbq_session*, eng::ERR** err, uint32_t id, uint32_t thread, eng::DTE** dte) -> int16_t {
    note("GDTE");
    *err = nullptr;
    auto* list = chain_record<eng::DTE>(offsetof(eng::DTE, entries) + sizeof(eng::dte_entry));
    char* name = static_cast<char*>(chain_alloc(7));
    std::strcpy(name, "PASSES");
    list->count = 1;
    list->entries[0] = {static_cast<uint16_t>(id), 3, thread, {name, nullptr, 0x1000}, 2,
                        nullptr, nullptr, nullptr, nullptr};
    *dte = list;
    return 0;
  };
  const answer a = request(54, body_builder().u32(0).u16(4).u32(0x2001).bytes());
  EXPECT_EQ(a.result, 0);
  const uint32_t image[11] = {1, 4 | 3u << 16, 0x2001, 1, 0, 0x1000, 2, 0, 0, 0, 0};
  EXPECT_EQ(a.body, body_builder().u16(0).u16(0).u32(0).u32(1).u32(1).block(image, 44).string("PASSES").bytes());
  EXPECT_EQ(stub.calls, std::vector<std::string>{"GDTE"});
  entries_.gdte = stub_entries().gdte;
  stub.result = 1;
  EXPECT_EQ(request(54, body_builder().u32(0).u16(4).u32(0).bytes()).body, slots({0, 1, 0}));
  reply_.set({});
  EXPECT_EQ(KernelServerMain(54, 60000, reply_.number()), 0);
  EXPECT_EQ(reply_.bytes(), slots({0xFFFF, 42109}));
}

}  // namespace
}  // namespace dbgrelay::testing
