// The requests of a data item's records and of a data check's state (39,
// 55), and the data trace records in every reply that carries them (SET,
// LINK, ALTT, the rerun and the stop of a continue), against a stub engine.
#include <cstddef>
#include <cstring>
#include <string>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/relay/tests/requests_fixture.h"

namespace dbgrelay::testing {
namespace {

using answer = request_answer;

char* chain_text(const char* text) {
  char* copy = static_cast<char*>(chain_alloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return copy;
}

// The name parts of PASSNO without object levels, as the engine copies them.
const char kPlainName[13] = "\0PASSNO\0\0\0\0\0";

eng::caller_name_list* passno_names() {
  auto* dnm = chain_record<eng::caller_name_list>(eng::caller_name_list_size(1));
  dnm->count = 1;
  dnm->entries[0] = static_cast<char*>(chain_alloc(sizeof kPlainName));
  std::memcpy(dnm->entries[0], kPlainName, sizeof kPlainName);
  return dnm;
}

uint32_t* numeric_dat() {
  auto* dat = chain_record<uint32_t>(12);
  dat[0] = 12;
  dat[1] = 4;
  dat[2] = 0x2D;
  return dat;
}

// DNM and DAT of PASSNO as the wire carries them: the DNM after its
// presence word, then the DAT's.
body_builder& with_passno_records(body_builder& body, bool with_onm) {
  const uint8_t dnm_image[8] = {1, 0, 0, 0, 1};
  const uint32_t dat[3] = {12, 4, 0x2D};
  body.u32(1).u16(1).block(dnm_image, 8).u16(12).block(kPlainName, 12);
  if (with_onm) {
    const uint8_t onm_image[8] = {1, 0, 0, 0, 1};
    body.u32(1).u16(1).block(onm_image, 8).string("CLASS-A");
  } else {
    body.u32(0);
  }
  return body.u32(1).u32(12).block(dat, 12);
}

// What the stub's GDAT was called with.
std::string gdat_inputs;
bool gdat_with_onm = false;

int16_t describe_item(eng::dbq_session*, eng::ERR** err, const char* name, uint32_t format,
                      const eng::program_name_record* program, uint32_t level, uint32_t thread,
                      eng::caller_name_list** dnm, eng::caller_name_list** onm, uint32_t** dat) {
  gdat_inputs = std::string(name != nullptr ? name : "(null)") + " " + std::to_string(format) + " " +
                (program != nullptr ? std::string(program->first) + (program->second != nullptr ? "/" : "") +
                                          (program->second != nullptr ? program->second : "")
                                    : "(null)") +
                " " + std::to_string(level) + " " + std::to_string(thread);
  *err = nullptr;
  *dnm = passno_names();
  *onm = nullptr;
  if (gdat_with_onm) {
    *onm = chain_record<eng::caller_name_list>(eng::caller_name_list_size(1));
    (*onm)->count = 1;
    (*onm)->entries[0] = chain_text("CLASS-A");
  }
  *dat = numeric_dat();
  return 0;
}

// Request 39: the inputs in their order (absent ones null), then DNM, ONM
// (absent for an item without object name information) and DAT.
TEST_F(RequestsTest, AnItemsRecordsComeAsDnmOnmAndDat) {
  entries_.gdat = describe_item;
  const uint32_t record[3] = {1, 1, 0x1100};
  const std::vector<uint8_t> body =
      body_builder().u32(0).text("PASSNO").u16(1).u32(1).block(record, 12).string("PASSES").string("LIB").u32(2)
          .u32(0x1234).bytes();
  body_builder head;
  head.u16(0).u16(0).u32(0);
  const answer a = request(39, body);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.body, with_passno_records(head, false).bytes());
  EXPECT_EQ(gdat_inputs, "PASSNO 1 PASSES/LIB 2 4660");

  gdat_with_onm = true;
  body_builder with_classes;
  with_classes.u16(0).u16(0).u32(0);
  EXPECT_EQ(request(39, body_builder().u32(0).u32(0).u16(0).u32(0).u32(0).u32(0).bytes()).body,
            with_passno_records(with_classes, true).bytes());
  EXPECT_EQ(gdat_inputs, "(null) 0 (null) 0 0");
  gdat_with_onm = false;

  // Refused: ERR alone; cut before the thread: the reader's code, nothing
  // called; without a session: 2.
  entries_.gdat = stub_entries().gdat;
  stub.result = 1;
  EXPECT_EQ(request(39, body).body, slots({0, 1, 0}));
  stub.calls.clear();
  const answer cut = request(39, std::vector<uint8_t>(body.begin(), body.end() - 8));
  EXPECT_EQ(cut.body, slots({0xFFFF, (kReadSlot32Advance + 1) & 0xFFFF}));
  EXPECT_TRUE(stub.calls.empty());
  session_state().handle = nullptr;
  EXPECT_EQ(request(39, body).body, slots({0, 2}));
}

// Request 55: the ID and thread in, the one-entry DCE out.
TEST_F(RequestsTest, ACheckStateComesAsItsDce) {
  entries_.gdce = [](eng::dbq_session*, eng::ERR** err, uint32_t id, uint32_t thread, eng::DCS** dce) -> int16_t {
    note("GDCE");
    *err = nullptr;
    *dce = chain_record<eng::DCS>(4 + sizeof(eng::dcs_entry));
    (*dce)->count = 1;
    (*dce)->entries[0] = {static_cast<uint16_t>(id), 0x4000, thread + 1};
    return 0;
  };
  const std::vector<uint8_t> body = body_builder().modes({{1, 1}}).u16(6).u32(0x2001).bytes();
  const uint8_t dce[12] = {1, 0, 0, 0, 6, 0, 0, 0x40, 2, 0x20, 0, 0};
  const answer a = request(55, body);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.body, body_builder().u16(0).u16(0).u32(0).u32(1).u32(1).block(dce, 12).bytes());
  EXPECT_EQ(stub.modes.size(), 1u);
  // Cut after the modes: applied, then the reader's code.
  stub.modes.clear();
  EXPECT_EQ(request(55, std::vector<uint8_t>(body.begin(), body.end() - 8)).body,
            slots({0xFFFF, (kReadSlot32Advance + 1) & 0xFFFF}));
  EXPECT_EQ(stub.modes.size(), 1u);
  // The request's own code when its packet cannot be mapped.
  reply_.set({});
  EXPECT_EQ(KernelServerMain(55, 60000, reply_.number()), 0);
  EXPECT_EQ(reply_.bytes(), slots({0xFFFF, 42111}));
}

// One trace fired: trace 2 of program PASSES on thread 0x3000 with PASSNO's
// image and its 4 bytes; and one check.
void* fired_trace() {
  auto* dte = chain_record<eng::DTE>(offsetof(eng::DTE, entries) + sizeof(eng::dte_entry));
  dte->count = 1;
  void* data = chain_alloc(4);
  std::memcpy(data, "\x07\0\0", 4);
  dte->entries[0] = {2, 0, 0x3000, {chain_text("PASSES"), nullptr, 0x1100}, 1, passno_names(), nullptr,
                     numeric_dat(), data};
  return dte;
}
eng::DCS* fired_check() {
  auto* dce = chain_record<eng::DCS>(4 + sizeof(eng::dcs_entry));
  dce->count = 1;
  dce->entries[0] = {3, 1, 0x3000};
  return dce;
}
body_builder& with_fired(body_builder& body) {
  const uint32_t image[11] = {1, 2, 0x3000, 1, 0, 0x1100, 1, 1, 0, 1, 1};
  const uint8_t dnm_image[8] = {1, 0, 0, 0, 1};
  const uint32_t dat[3] = {12, 4, 0x2D};
  const uint8_t data[4] = {7};
  const uint8_t dce[12] = {1, 0, 0, 0, 3, 0, 1, 0, 0, 0x30, 0, 0};
  return body.u32(1).u32(1).block(image, 44).string("PASSES").u16(1).block(dnm_image, 8).u16(12)
      .block(kPlainName, 12).u32(12).block(dat, 12).block(data, 4).u32(1).u32(1).block(dce, 12);
}

// SET, LINK, ALTT and the rerun carry the DTE with each entry's image and
// data, then the DCE, in their places.
TEST_F(RequestsTest, RepliesCarryTheTracesAChangeOrRerunFired) {
  const auto changed = [](eng::dbq_session*, const void*, eng::ERR** err, void** dte, eng::DCS** dce) -> int16_t {
    *err = nullptr;
    *dte = fired_trace();
    *dce = fired_check();
    return 0;
  };
  entries_.set = changed;
  entries_.link = changed;
  entries_.altt = [](eng::dbq_session*, const void*, eng::ERR** err, eng::thread_info_list** changes, void** dte,
                     eng::DCS** dce) -> int16_t {
    *err = nullptr;
    *changes = nullptr;
    *dte = fired_trace();
    *dce = fired_check();
    return 0;
  };
  entries_.rrun = [](eng::dbq_session*, const void*, eng::ERR** err, void** cid, void** b, void** c, void** t,
                     void** d, void** umt, eng::LID** lid, void** dte, void** dce, uint32_t* process_id,
                     eng::TLT** tlt) -> int16_t {
    *err = nullptr;
    *cid = *b = *c = *t = *d = *umt = nullptr;
    *lid = nullptr;
    *dte = fired_trace();
    *dce = fired_check();
    *process_id = 77;
    *tlt = nullptr;
    return 0;
  };
  struct row {
    const char* name;
    uint32_t code;
    uint32_t absent_before;  // presence words 0 before DTE
    bool process_after;
  };
  for (const row& r : {row{"SET", 17, 0, false}, row{"LINK", 8, 0, false}, row{"ALTT", 29, 1, false},
                       row{"RRUN", 10, 7, true}}) {
    SCOPED_TRACE(r.name);
    body_builder expected;
    expected.u16(0).u16(0).u32(0);
    for (uint32_t i = 0; i < r.absent_before; ++i) expected.u32(0);
    with_fired(expected);
    if (r.process_after) expected.u32(77).u32(0);
    const answer a = request(r.code, body_builder().u32(0).subcommand(r.name, {{0, 0}}).bytes());
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.body, expected.bytes());
  }
}

}  // namespace
}  // namespace dbgrelay::testing
