// The wire encoding of the kernel server: primitive items, the image sizes
// and pointer places of every structure against the wire's tables, and
// every structure packed, read back into a native record and packed again
// byte for byte (tails, chains, absent tails), with the reads that must
// fail at the body's end.
#include <cstddef>
#include <deque>
#include <functional>

#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/program_model/programs/module_life_cycle.h"
#include "debugger/engine/points/run_control/back_trace.h"
#include "debugger/engine/points/run_control/call_path.h"
#include "debugger/engine/program_model/runtime_notices/notice_records.h"
#include "debugger/engine/entries/session_status/session_status.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/requests/request_items.h"
#include "debugger/relay/tests/relay_fixture.h"
#include "debugger/relay/wire/attribute_layouts.h"
#include "debugger/relay/wire/engine_layouts.h"
#include "debugger/relay/wire/trace_layouts.h"

namespace dbgrelay::testing {
namespace {

using namespace debugengine;

class WireTest : public ::testing::Test {
 protected:
  void SetUp() override { init_layer(); }
  void TearDown() override { release_allocations(); }

  std::vector<uint8_t> packed(const record_layout& layout, const void* record) {
    test_packet packet;
    wire_writer out(packet.number());
    pack_record(out, layout, record);
    return packet.bytes();
  }
  // Reads `bytes` back into a native record and packs that again.
  std::vector<uint8_t> repacked(const record_layout& layout, const std::vector<uint8_t>& bytes) {
    test_packet packet(bytes);
    wire_reader in = packet.reader();
    const void* native = unpack_record(in, layout);
    EXPECT_EQ(in.position(), bytes.size());
    return packed(layout, native);
  }
  int32_t read_failure(const record_layout& layout, const std::vector<uint8_t>& bytes) {
    test_packet packet(bytes);
    wire_reader in = packet.reader();
    try {
      unpack_record(in, layout);
    } catch (const relay_failure& failure) {
      return failure.code;
    }
    return 0;
  }

  // Storage for the native records the cases build.
  template <typename T>
  T* record(size_t bytes = sizeof(T)) {
    storage_.emplace_back((bytes + 7) / 8, 0);
    return reinterpret_cast<T*>(storage_.back().data());
  }
  char* text(const std::string& value) {
    texts_.push_back(value);
    return texts_.back().data();
  }
  SPO position(uint32_t number, const char* first, const char* second = nullptr) {
    SPO spo{};
    spo.file = 1;
    spo.file_line = number * 10;
    spo.number = number;
    spo.line = number * 10 + 1;
    spo.ordinal = 2;
    spo.column = 8;
    spo.kind = 301;
    spo.program = {text(first), second != nullptr ? text(second) : nullptr, 0x1100};
    spo.flag = 1;
    spo.last_field = 7;
    return spo;
  }
  ERR* err(uint16_t number, std::vector<const char*> inserts) {
    ERR* made = record<ERR>(err_size(1));
    made->count = 1;
    made->entries[0].number = number;
    made->entries[0].insert_count = static_cast<uint16_t>(inserts.size());
    for (size_t i = 0; i < inserts.size(); ++i) made->entries[0].inserts[i] = inserts[i] ? text(inserts[i]) : nullptr;
    return made;
  }

  std::deque<std::vector<uint64_t>> storage_;
  std::deque<std::string> texts_;
};

// The places of a layout's pointer fields in the image (entries from the
// entry's start), embedded records included.
void pointer_places(const std::vector<wire_field>& fields, uint32_t base, std::vector<uint32_t>* places) {
  for (const wire_field& f : fields) {
    if (f.kind == field_kind::embedded)
      pointer_places(f.sub->head, base + f.wire, places);
    else if (f.kind != field_kind::value && f.kind != field_kind::gap)
      places->push_back(base + f.wire);
  }
}

TEST_F(WireTest, ImagesHaveTheSizesAndPointerPlacesOfTheWireTables) {
  struct row {
    const char* name;
    const record_layout& layout;
    uint32_t head, entry;
    std::vector<uint32_t> head_pointers, entry_pointers;
  };
  const row rows[] = {
      {"ERR", err_layout(), 4, 20, {}, {4, 8, 12, 16}},
      {"16-bit list", list16_layout(), 2, 2, {}, {}},
      {"TLT", tlt_layout(), 4, 4, {}, {}},
      {"DCS", dcs_layout(), 4, 8, {}, {}},
      {"DTS", dts_layout(), 4, 12, {}, {}},
      {"DTE", dte_layout(), 4, 40, {}, {8, 12, 24, 28, 32, 36}},
      {"DSC", dsc_layout(), 28, 8, {0, 8, 12}, {0, 4}},
      {"DSC text list", dsc_positions_layout(), 4, 16, {}, {12}},
      {"FTS", fts_layout(), 2, 0, {}, {}},
      {"THA", tha_layout(), 24, 0, {}, {}},
      {"SPO", spo_layout(), 40, 0, {24, 28}, {}},
      {"LAP", lap_layout(), 20, 0, {0, 4, 8, 12}, {}},
      {"RPO", rpo_layout(), 88, 0, {4, 8, 56, 60, 80, 84}, {}},
      {"thread list", thread_list_layout(), 4, 112, {}, {4, 8, 56, 60, 80, 84}},
      {"BTU", btu_layout(), 16, 52, {0}, {4, 32, 36}},
      {"STU", stu_layout(), 12, 40, {0}, {24, 28}},
      {"FTR", ftr_layout(), 8, 72, {0}, {32, 36, 56, 60}},
      {"UMT", umt_layout(), 8, 2, {0}, {}},
      {"LER", ler_layout(), 4, 8, {}, {4}},
      {"CLS", cls_layout(), 4, 76, {}, {52, 56}},
      {"CDS", cds_layout(), 4, 20, {}, {}},
      {"PST", pst_layout(), 4, 52, {}, {4}},
      {"IRT", irt_layout(), 4, 40, {}, {24, 28}},
      {"MLT", mlt_layout(), 4, 12, {}, {4}},
      {"FCI", fci_layout(), 4, 8, {}, {4}},
      {"ONM form", name_list_layout(), 4, 4, {}, {0}},
      {"REP", rep_layout(), 4, 56, {}, {4, 8, 12, 40, 44}},
      {"PRO", pro_layout(), 12, 0, {0}, {}},
      {"program name record", name_record_layout(), 12, 0, {0, 4}, {}},
      {"text pair list", text_pair_list_layout(), 4, 8, {}, {4}},
      {"EVT", evt_layout(), 72, 0, {4, 8, 12, 16, 20, 24, 28, 32, 40, 44, 56, 60, 64, 68}, {}},
      {"subcommand block", subcommand_layout(), 8, 4, {0}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.layout.head_wire, r.head);
    EXPECT_EQ(r.layout.entry_wire, r.entry);
    std::vector<uint32_t> head, entry;
    pointer_places(r.layout.head, 0, &head);
    pointer_places(r.layout.entry, 0, &entry);
    EXPECT_EQ(head, r.head_pointers);
    EXPECT_EQ(entry, r.entry_pointers);
  }
}

TEST_F(WireTest, PrimitiveItemsTakeWholeSlotsAndPaddedBlocks) {
  test_packet packet;
  wire_writer out(packet.number());
  out.string("");
  EXPECT_EQ(packet.bytes(), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // An ERR without entries: the count slot and the 4-byte head padded to 8.
  ERR none{};
  EXPECT_EQ(packed(err_layout(), &none), std::vector<uint8_t>(16, 0));

  // A subcommand block without tokens keeps room for one token entry.
  subcmd_block block{text("CONT"), kBlockForm, 0, {{0, 0}}};
  const std::vector<uint8_t> bytes = packed(subcommand_layout(), &block);
  ASSERT_EQ(bytes.size(), 8u + 16 + 8 + 8);
  EXPECT_EQ(word_at(bytes, 0), 0u);
  EXPECT_EQ(word_at(bytes, 8, 4), 1u);
  EXPECT_EQ(word_at(bytes, 12), 3u);
  EXPECT_EQ(word_at(bytes, 24, 4), 5u);
  EXPECT_EQ(repacked(subcommand_layout(), bytes), bytes);
}

TEST_F(WireTest, ATextListCarriesItsWordsThenItsStrings) {
  const uint32_t words[3] = {1, 1, 0};
  const std::vector<uint8_t> body =
      body_builder().u16(3).block(words, sizeof words).string("/opt/a").string("/tmp").bytes();
  ASSERT_EQ(body.size(), 8u + 16 + 8 + 8 + 8 + 8);
  test_packet packet(body);
  wire_reader in = packet.reader();
  char** list = read_text_list(in);
  ASSERT_NE(list[0], nullptr);
  EXPECT_STREQ(list[0], "/opt/a");
  EXPECT_STREQ(list[1], "/tmp");
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(in.position(), body.size());
  // The reader stops at the first zero word.
  const uint32_t stopped[3] = {1, 0, 1};
  test_packet early(body_builder().u16(3).block(stopped, sizeof stopped).string("/opt/a").bytes());
  wire_reader early_in = early.reader();
  list = read_text_list(early_in);
  EXPECT_STREQ(list[0], "/opt/a");
  EXPECT_EQ(list[1], nullptr);
}

// Every structure the kernel server writes, packed, read back and packed
// again byte for byte; null pointers travel as zero words without tails.
TEST_F(WireTest, EveryStructureComesBackByteForByte) {
  struct round_trip {
    const char* name;
    const record_layout& layout;
    std::function<const void*()> make;
  };
  const round_trip cases[] = {
      {"ERR with absent inserts", err_layout(), [&] { return err(4086, {"65535", nullptr, "x"}); }},
      {"LID", list16_layout(),
       [&] {
         auto* lid = record<LID>(8);
         *lid = {3, {7}};
         lid->ids[0] = 1;
         reinterpret_cast<uint16_t*>(lid)[2] = 3;
         reinterpret_cast<uint16_t*>(lid)[3] = 9;
         return lid;
       }},
      {"TLT", tlt_layout(),
       [&] {
         auto* tlt = record<TLT>(12);
         tlt->count = 2;
         tlt->threads[0] = 101;
         reinterpret_cast<uint32_t*>(tlt)[2] = 102;
         return tlt;
       }},
      {"DCS", dcs_layout(),
       [&] {
         auto* dcs = record<DCS>(4 + 2 * sizeof(dcs_entry));
         dcs->count = 2;
         dcs->entries[0] = {3, 1, 0};
         reinterpret_cast<dcs_entry*>(dcs->entries)[1] = {3, 4, 0x1234};
         return dcs;
       }},
      {"DSC chained, with ranges and names", dsc_layout(),
       [&] {
         auto* positions = record<dsc_position_list>(dsc_position_list_size(2));
         positions->count = 2;
         positions->positions[0] = {1, 0, 120, 3, 0, nullptr};
         reinterpret_cast<dsc_position*>(positions->positions)[1] = {0, 0, 0, 0, 0, text("PARA-1")};
         auto* end = record<dsc_position_list>(dsc_position_list_size(1));
         end->count = 1;
         end->positions[0] = {0, 0, 130, 0, 125, nullptr};
         auto* last = record<DSC>();
         *last = {nullptr, 4, 0, {text("OTHER"), nullptr, 0x1100}, 0, 2, 1, 0, 0, {}};
         auto* first = record<DSC>(dsc_size(2));
         *first = {last, 2, 0, {text("PASSES"), text("LIB"), 0x1100}, 1, 1, 7, 2, 2, {}};
         first->pairs[0] = {positions, end};
         reinterpret_cast<dsc_pair*>(first->pairs)[1] = {end, nullptr};
         return first;
       }},
      {"DTS", dts_layout(),
       [&] {
         auto* dts = record<DTS>(4 + 2 * sizeof(dts_entry));
         dts->count = 2;
         dts->entries[0] = {1, 0, 0x8000, 0, 0x1001};
         reinterpret_cast<dts_entry*>(dts->entries)[1] = {1, 2, 0, 0, 0};
         return dts;
       }},
      {"FTS", fts_layout(),
       [&] {
         auto* fts = record<FTS>();
         fts->keep = 500;
         return fts;
       }},
      {"THA", tha_layout(),
       [&] {
         auto* tha = record<THA>();
         *tha = {4242, 1, 1, {0, 0}, 3, {5, 6}, 20};
         return tha;
       }},
      {"LAP", lap_layout(),
       [&] {
         auto* lap = record<LAP>();
         *lap = {text("PARA-1"), nullptr, {text("MAINP"), text("NESTED"), 0x1100}};
         return lap;
       }},
      {"RPO", rpo_layout(),
       [&] {
         auto* rpo = record<RPO>();
         rpo->address = 0x401234;
         rpo->module_name = text("libpass.so");
         rpo->program_name = nullptr;
         rpo->offset = 0x34;
         rpo->thread = 7;
         rpo->module_id = 1;
         rpo->unit_id = 2;
         rpo->language = 3;
         rpo->statement = position(10, "PASSES");
         rpo->statement_start = 1;
         rpo->generation = 2;
         rpo->paragraph_name = text("P1");
         return rpo;
       }},
      {"thread list", thread_list_layout(),
       [&] {
         auto* list = record<thread_info_list>(thread_info_list_size(2));
         list->count = 2;
         list->threads[0].rpo.statement = position(3, "A");
         list->threads[0].sys_thread_id = 11;
         list->threads[0].current = 1;
         list->threads[1].rpo.module_name = text("m");
         list->threads[1].priority = -2;
         return list;
       }},
      {"BTU of two blocks", btu_layout(),
       [&] {
         auto* second = record<BTU>(btu_size(1));
         second->module_id = 2;
         second->count = 1;
         second->entries[0] = {2, 0x80, 0, nullptr, position(20, "OTHERP"), 5};
         auto* first = record<BTU>(btu_size(2));
         first->next = second;
         first->module_id = 1;
         first->unit = 1;
         first->thread = 9;
         first->language = 3;
         first->count = 2;
         first->entries[0] = {1, 0, 0, text("10"), position(10, "MAINP", "N"), 1};
         first->entries[1] = {1, 0, 0, nullptr, position(11, "MAINP"), 1};
         return first;
       }},
      {"FTR", ftr_layout(),
       [&] {
         auto* ftr = record<FTR>(ftr_size(1));
         ftr->count = 1;
         ftr->entries[0] = {1, 2, 3, 0, position(4, "P"), 1, 0, 2, text("S"), nullptr, 77, 3};
         return ftr;
       }},
      {"LER", ler_layout(),
       [&] {
         auto* ler = record<LER>(ler_size(2));
         ler->count = 2;
         ler->entries[0] = {3, 0, err(4054, {"9"})};
         ler->entries[1] = {4, 0, nullptr};
         return ler;
       }},
      {"UMT of two blocks", umt_layout(),
       [&] {
         auto* older = record<dropped_units>(offsetof(dropped_units, ordinals) + 2);
         older->module_id = 1;
         older->count = 1;
         older->ordinals[0] = 4;
         auto* newer = record<dropped_units>(offsetof(dropped_units, ordinals) + 4);
         newer->previous = older;
         newer->module_id = 2;
         newer->count = 2;
         newer->ordinals[0] = 1;
         reinterpret_cast<uint16_t*>(&newer->ordinals[0])[1] = 2;
         return newer;
       }},
      {"CLS", cls_layout(),
       [&] {
         auto* cls = record<CLS>(list_size<CLS>(1));
         cls->count = 1;
         cls->entries[0].kind = 2;
         cls->entries[0].module_id = 1;
         cls->entries[0].statement = position(5, "CALLC");
         cls->entries[0].generation = 3;
         return cls;
       }},
      {"CDS", cds_layout(),
       [&] {
         auto* cds = record<CDS>(list_size<CDS>(1));
         cds->count = 1;
         cds->entries[0] = {0, 12, 8, 1, 1, 0};
         return cds;
       }},
      {"PST", pst_layout(),
       [&] {
         auto* pst = record<PST>(list_size<PST>(2));
         pst->count = 2;
         pst->entries[0] = {1, 0, text("MAINP"), 1, {0, 10, 10, 11, 1, 8, 0}, {0, 90, 90, 91, 1, 12, 0}};
         pst->entries[1] = {4, 0, nullptr, 2, {}, {}};
         return pst;
       }},
      {"IRT", irt_layout(),
       [&] {
         auto* irt = record<IRT>(list_size<IRT>(1));
         irt->count = 1;
         irt->entries[0] = position(2, "P");
         return irt;
       }},
      {"MLT", mlt_layout(),
       [&] {
         auto* mlt = record<MLT>(list_size<MLT>(2));
         mlt->count = 2;
         mlt->entries[0] = {1, text("GROUP-1"), 0};
         mlt->entries[1] = {5, nullptr, 3};
         return mlt;
       }},
      {"FCI", fci_layout(),
       [&] {
         auto* fci = record<FCI>(list_size<FCI>(1));
         fci->count = 1;
         fci->entries[0] = {2, text("SEQUENTIAL")};
         return fci;
       }},
      {"RCN", name_list_layout(),
       [&] {
         auto* rcn = record<RCN>(list_size<RCN>(2));
         rcn->count = 2;
         rcn->entries[0] = text("REC-A");
         rcn->entries[1] = text("");
         return rcn;
       }},
      {"STU", stu_layout(),
       [&] {
         auto* next = record<STU>(stu_size(1));
         next->unit_id = 2;
         next->count = 1;
         next->positions[0] = position(1, "B");
         auto* stu = record<STU>(stu_size(1));
         stu->next = next;
         stu->unit_id = 1;
         stu->count = 1;
         stu->positions[0] = position(2, "A");
         return stu;
       }},
      {"REP", rep_layout(),
       [&] {
         auto* rep = record<REP>(list_size<REP>(1));
         rep->count = 1;
         rep->entries[0] = {1, 0x2000, text("CLASS-A"), nullptr, text("ext"), position(3, "P")};
         return rep;
       }},
      {"PRO with data", pro_layout(),
       [&] {
         auto* pro = record<PRO>();
         *pro = {text("result data"), 11, 4};
         return pro;
       }},
      {"EVT", evt_layout(),
       [&] {
         auto* evt = record<EVT>();
         auto* ler = record<LER>(ler_size(1));
         ler->count = 1;
         ler->entries[0] = {1, 0, err(2, {})};
         auto* messages = record<evt_messages>(evt_messages_size(1));
         messages->count = 1;
         messages->messages[0] = {1234, 8, text("runtime text")};
         auto* exception = record<rtq_exception>();
         *exception = {2, 51, text("EC-SIZE")};
         auto* block = record<uint8_t>(kReportBlockSize);
         block[0] = 0xAB;
         block[111] = 0xCD;
         evt->type = kEvtPoint;
         evt->flags = 8;
         evt->breakpoints = ler;
         evt->hit_count = 3;
         auto* dce = record<DCS>(4 + sizeof(dcs_entry));
         dce->count = 1;
         dce->entries[0] = {7, 2, 0};
         evt->datachk_fired = dce;
         auto* dte = record<DTE>(offsetof(DTE, entries) + sizeof(dte_entry));
         dte->count = 1;
         dte->entries[0] = {7, 0xC000, 0x1001, {text("P"), nullptr, 0x1000}, 0, nullptr, nullptr, nullptr, nullptr};
         evt->dtrace_fired = dte;
         evt->exit_code = 0xFFFFFFFF;
         evt->notice_data = messages;
         evt->notice_text = text("notice");
         evt->notice_block = block;
         evt->notice_exception = exception;
         return evt;
       }},
  };
  for (const round_trip& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = packed(c.layout, c.make());
    EXPECT_EQ(bytes.size() % 8, 0u);
    EXPECT_EQ(repacked(c.layout, bytes), bytes);
    release_allocations();
  }
}

TEST_F(WireTest, TailsFollowTheImageInFieldOrderAndChainsFollowTheirEntries) {
  // BTU: count, image, the entry's name, its SPO's program texts, then the
  // next block's whole encoding.
  auto* second = record<BTU>(btu_size(1));
  second->count = 1;
  second->entries[0].position = position(2, "Q");
  auto* first = record<BTU>(btu_size(1));
  first->next = second;
  first->count = 1;
  first->entries[0].name = text("N");
  first->entries[0].position = position(1, "P", "S");
  const std::vector<uint8_t> bytes = packed(btu_layout(), first);
  // slot 8 + image 68 -> 72, then strings "N", "P", "S" (16 each).
  size_t at = 8;
  EXPECT_EQ(word_at(bytes, at, 4), 1u) << "next block present";
  EXPECT_EQ(word_at(bytes, at + 16 + 4, 4), 1u) << "name present";
  at += 72;
  for (const char* expected : {"N", "P", "S"}) {
    EXPECT_EQ(word_at(bytes, at, 4), 2u);
    EXPECT_EQ(bytes[at + 8], static_cast<uint8_t>(expected[0]));
    at += 16;
  }
  EXPECT_EQ(word_at(bytes, at), 1u) << "the second block's count";
  EXPECT_EQ(word_at(bytes, at + 8, 4), 0u) << "no third block";
  EXPECT_EQ(bytes.size(), at + 8 + 72 + 16);
}

TEST_F(WireTest, ReadsThatWouldPassTheBodyFail) {
  SPO spo = position(1, "P", "S");
  std::vector<uint8_t> bytes = packed(spo_layout(), &spo);
  struct cut {
    const char* name;
    size_t keep;
    uint32_t code;
  };
  // The image, then "P" (16 bytes), then "S".
  for (const cut& c : {cut{"inside the image", 24, kReadBlockAdvance}, cut{"before a tail", 40, kReadSlot32Advance},
                       cut{"inside a tail's text", 48, kReadBlockAdvance},
                       cut{"the second tail missing", 56, kReadSlot32Advance}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_failure(spo_layout(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.keep)),
              relay_code(c.code));
  }
  // A string whose last byte is not its NUL.
  bytes[40 + 9] = 'x';
  EXPECT_EQ(read_failure(spo_layout(), bytes), relay_code(kReadBlockAdvance));
  // A 16-bit count slot cut short.
  EXPECT_EQ(read_failure(list16_layout(), {2, 0, 0, 0}), relay_code(kReadSlot16Advance));
}

TEST_F(WireTest, ImageSizesFromCountsAreCheckedBeforeAnythingIsAllocated) {
  // Counts whose images 32 bits would wrap to what the body holds: 0x02492493
  // entries of 112 bytes to 64, 0x06666667 of 40 to 28.
  struct row {
    const char* name;
    const record_layout& layout;
    uint32_t count, wrapped;
  };
  for (const row& r :
       {row{"thread list", thread_list_layout(), 0x02492493, 64}, row{"DTE", dte_layout(), 0x06666667, 28}}) {
    SCOPED_TRACE(r.name);
    const std::vector<uint8_t> room(r.wrapped, 0);
    const std::vector<uint8_t> body = body_builder().u32(r.count).block(room.data(), room.size()).bytes();
    const size_t held = allocations_held();
    EXPECT_EQ(read_failure(r.layout, body), relay_code(kReadBlockAdvance));
    EXPECT_EQ(allocations_held(), held);
  }
}

TEST_F(WireTest, BlocksOfTheChainKeepTheStrictestAlignment) {
  for (uint32_t size : {1u, 3u, 8u, 13u, 128u}) {
    void* block = relay_alloc(size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
  }
  EXPECT_EQ(allocations_held(), 5u);
  release_allocations();
  EXPECT_EQ(allocations_held(), 0u);
}

// The records of a listed item. The name parts of one object level (k 1):
// five texts for the level, then six for the item.
const std::string kNameParts("OBJ\0\0\0::\0\0" "\0NAME\0\0\0\0\0", 20);

class AttributeRecordsTest : public WireTest {
 protected:
  caller_name_list* names(uint16_t k, std::vector<const char*> entries) {
    auto* list = record<caller_name_list>(caller_name_list_size(entries.size()));
    list->count = static_cast<uint16_t>(entries.size());
    list->flags = k;
    for (size_t i = 0; i < entries.size(); ++i) list->entries[i] = const_cast<char*>(entries[i]);
    return list;
  }
  // A DAT of `words` 32-bit words holding `data_length` as its second.
  uint32_t* dat(uint32_t words, uint32_t data_length) {
    auto* made = record<uint32_t>(4 * words);
    made[0] = 4 * words;
    made[1] = data_length;
    for (uint32_t i = 2; i < words; ++i) made[i] = 0x100 + i;
    return made;
  }
  // The data area of `with` read back from its wire form.
  std::vector<uint8_t> data_read(const std::vector<uint8_t>& bytes, const uint32_t* with) {
    test_packet packet(bytes);
    wire_reader in = packet.reader();
    const auto* data = static_cast<const uint8_t*>(read_data_area(in, with));
    EXPECT_NE(data, nullptr);
    return data != nullptr ? std::vector<uint8_t>(data, data + with[1]) : std::vector<uint8_t>{};
  }
};

TEST_F(AttributeRecordsTest, NameRecordsCarryTheNamePartsRunThenStrings) {
  const std::string run = kNameParts + '\0';  // as the engine copies it
  const std::vector<uint8_t> bytes = packed(dnm_layout(), names(1, {run.c_str(), nullptr, "MEMBER"}));
  const uint8_t image[16] = {3, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(bytes, body_builder().u16(3).block(image, 16).u16(20).block(kNameParts.data(), 20).string("MEMBER").bytes());
  EXPECT_EQ(repacked(dnm_layout(), bytes), bytes);

  // No object level: six texts; no entries at all: the 4-byte head.
  const std::string plain("\0PASSNO\0\0\0\0\0", 12);
  const std::vector<uint8_t> item = packed(dnm_layout(), names(0, {plain.c_str()}));
  EXPECT_EQ(word_at(item, 16), 12u);
  EXPECT_EQ(repacked(dnm_layout(), item), item);
  const uint8_t empty[4] = {};
  EXPECT_EQ(packed(dnm_layout(), names(0, {})), body_builder().u16(0).block(empty, 4).bytes());

  // ONM is the name list form: its strings after the image.
  const std::vector<uint8_t> classes = packed(onm_layout(), names(0, {"CLASS-A", nullptr}));
  EXPECT_EQ(classes.size(), 8u + 16 + 8 + 8);
  EXPECT_EQ(repacked(onm_layout(), classes), classes);
}

TEST_F(AttributeRecordsTest, AttributesTravelAsTheirOwnSizeThenTheirImage) {
  uint32_t* attributes = dat(9, 5);
  const std::vector<uint8_t> bytes = packed(dat_layout(), attributes);
  EXPECT_EQ(bytes, body_builder().u32(36).block(attributes, 36).bytes());
  EXPECT_EQ(repacked(dat_layout(), bytes), bytes);

  // The data area: a block of the DAT's data length, only with the DAT.
  const uint8_t data[5] = {'1', '2', '3', '4', '5'};
  test_packet area;
  wire_writer out(area.number());
  write_data_area(out, data, attributes);
  write_data_area(out, data, nullptr);
  write_data_area(out, nullptr, attributes);
  EXPECT_EQ(area.bytes(), body_builder().u32(1).block(data, 5).u32(1).u32(0).bytes());
  EXPECT_EQ(data_read(area.bytes(), attributes), std::vector<uint8_t>(data, data + 5));
}

TEST_F(AttributeRecordsTest, ReadsOfAttributeRecordsStopAtTheBodyAndAtFalseSizes) {
  const std::string run = kNameParts + '\0';
  const std::vector<uint8_t> dnm = packed(dnm_layout(), names(1, {run.c_str(), "M"}));
  struct cut {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t code;
  };
  auto first = [&](size_t keep) { return std::vector<uint8_t>(dnm.begin(), dnm.begin() + keep); };
  std::vector<uint8_t> extra_text = dnm, no_end = dnm;
  extra_text[32 + 2] = 0;   // one more NUL than k gives
  no_end[32 + 19] = 'x';    // the run's last NUL
  const uint8_t one_entry[8] = {1, 0, 0, 0, 1};
  const cut cuts[] = {
      {"inside the DNM image", first(12), kReadBlockAdvance},
      {"before the run's length", first(24), kReadSlot16Advance},
      {"inside the run", first(40), kReadBlockAdvance},
      {"before the later string", first(56), kReadSlot32Advance},
      {"a run with more texts", extra_text, kReadBlockAdvance},
      {"a run without its last NUL", no_end, kReadBlockAdvance},
      {"a run of length 0", body_builder().u16(1).block(one_entry, 8).u16(0).bytes(), kReadBlockAdvance},
  };
  for (const cut& c : cuts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_failure(dnm_layout(), c.bytes), relay_code(c.code));
  }
  const uint32_t short_dat[1] = {4};
  const uint32_t false_size[3] = {16, 0, 0};
  const cut dats[] = {
      {"a DAT below its two words", body_builder().u32(4).block(short_dat, 4).bytes(), kReadBlockAdvance},
      {"a DAT whose first word differs", body_builder().u32(12).block(false_size, 12).bytes(), kReadBlockAdvance},
      {"a DAT longer than the body", body_builder().u32(36).block(false_size, 12).bytes(), kReadBlockAdvance},
  };
  for (const cut& c : dats) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_failure(dat_layout(), c.bytes), relay_code(c.code));
  }
  // A data area longer than the body.
  uint32_t* attributes = dat(8, 100);
  try {
    data_read(body_builder().u32(1).block("12345678", 8).bytes(), attributes);
    ADD_FAILURE() << "a data area past the body was read";
  } catch (const relay_failure& failure) {
    EXPECT_EQ(failure.code, relay_code(kReadBlockAdvance));
  }
}

// DTE: per entry its program's texts, DNM, ONM, DAT and the data of the
// DAT's length after the image; an entry without DAT carries no data even
// with its data pointer set.
TEST_F(AttributeRecordsTest, TraceRecordsCarryEachEntrysImageWithItsData) {
  const std::string plain("\0PASSNO\0\0\0\0\0", 12);
  uint32_t* attributes = dat(3, 4);
  char data[104] = {5, 0, 0, 0};
  auto* dte = record<DTE>(offsetof(DTE, entries) + 2 * sizeof(dte_entry));
  dte->count = 2;
  dte->entries[0] = {3, 0, 0x1001, {text("PASSES"), nullptr, 0x1100}, 2, names(0, {plain.c_str()}), nullptr,
                     attributes, data};
  reinterpret_cast<dte_entry*>(dte->entries)[1] = {3, 0xC000, 0x1002, {text("PASSES"), text("LIB"), 0x1100}, 0,
                                                   nullptr, names(0, {"CLASS-A"}), nullptr, data};
  uint32_t image[1 + 20] = {2, 3, 0x1001, 1, 0, 0x1100, 2, 1, 0, 1, 1, 0xC0000003, 0x1002, 1, 1, 0x1100, 0, 0, 1, 0, 1};
  const uint8_t dnm_image[8] = {1, 0, 0, 0, 1};
  const uint8_t onm_image[8] = {1, 0, 0, 0, 1};
  const std::vector<uint8_t> bytes = packed(dte_layout(), dte);
  EXPECT_EQ(bytes, body_builder().u32(2).block(image, 84).string("PASSES").u16(1).block(dnm_image, 8).u16(12)
                       .block(plain.data(), 12).u32(12).block(attributes, 12).block(data, 4).string("PASSES")
                       .string("LIB").u16(1).block(onm_image, 8).string("CLASS-A").bytes());
  EXPECT_EQ(repacked(dte_layout(), bytes), bytes);

  // The data is read only within the body.
  attributes[1] = 100;
  const std::vector<uint8_t> long_data = packed(dte_layout(), dte);
  EXPECT_EQ(read_failure(dte_layout(), std::vector<uint8_t>(long_data.begin(), long_data.begin() + 200)),
            relay_code(kReadBlockAdvance));
}

}  // namespace
}  // namespace dbgrelay::testing
