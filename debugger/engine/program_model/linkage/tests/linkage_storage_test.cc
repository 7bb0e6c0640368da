// DBQ_LINK on the data references debuggee: linkage items based on the
// pointer cell NULLPTR (data area offset 56) get an area of the debuggee,
// seen in /proc/PID/maps, the cell and the length item LEN6 hold LINK's
// values, a second LINK reuses or grows the area, and the activation's end
// undoes it unless the program set the pointer itself.
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/program_model/frames/frame_record.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/linkage/linkage.h"
#include "debugger/engine/points/run_control/scope.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/display_fixture.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/program_model/linkage/link_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

constexpr uint32_t kCell = 56;    // NULLPTR: the linkage items' base pointer
constexpr uint32_t kLength = 16;  // LEN6: the length item of LKV

item linkage_item(const std::string& name, uint32_t offset, uint32_t length, uint16_t type, uint8_t digits = 0) {
  item i = typed(1, name, storage_part{kDataArea, 0x80, length, drefs::kNullPtr, offset}, type, digits);
  i.byte0 = 0x20;  // a linkage item
  return i;
}

class LinkageStorageTest : public DisplayTest {
 protected:
  std::vector<item> more_items() const override {
    item variable = linkage_item("LKV", 16, 10, 130);
    variable.byte3 = 0x02;
    variable.length_item = drefs::kLen6;
    return {linkage_item("LKA", 0, 4, 2, 9), linkage_item("LKB", 8, 6, 130), variable};
  }
  void SetUp() override {
    DisplayTest::SetUp();
    if (HasFatalFailure()) return;
    activation_.kind = kProgramFrame;
    activation_.program = inner_;
    activation_.frame_address = frame_pointer_;
    call([&] {
      frm_stack_push(thr_frame_list(1), &activation_);
      ses_stop().program = inner_;       // LINK's IN is the stop's program
      ASSERT_EQ(ses_set_scope(inner_), 1);  // LINK names data of the scope
    });
  }
  void TearDown() override {
    call([&] {
      ses_set_scope(nullptr);
      ses_stop().program = nullptr;
      frm_stack_unlink(thr_frame_list(1), &activation_);
    });
    DisplayTest::TearDown();
  }

  struct linked {
    int16_t result = -9;
    std::vector<message> messages;
    DCS* dce = reinterpret_cast<DCS*>(1);
  };
  linked link(const std::string& operand, std::vector<std::string> keywords = {}) {
    test_block block("LINK", operand, keywords);
    linked out;
    ERR* err = nullptr;
    void* dte = nullptr;
    out.result = DBQ_LINK(session_, block.block(), &err, &dte, &out.dce);
    out.messages = messages_of(err);
    return out;
  }
  uint64_t cell() const {
    uint64_t value = 0;
    std::memcpy(&value, memory(kCell, 8).data(), 8);
    return value;
  }
  int32_t length() const {
    int32_t value = 0;
    std::memcpy(&value, memory(kLength, 4).data(), 4);
    return value;
  }
  // True when the address lies in a mapping of the debuggee.
  bool mapped(uint64_t address) const {
    std::ifstream maps("/proc/" + std::to_string(started_.process_id) + "/maps");
    for (std::string line; std::getline(maps, line);) {
      const uint64_t from = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
      const uint64_t to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
      if (address >= from && address < to) return true;
    }
    return false;
  }
  const link_entry* entry() const { return ses_link().entries; }
  void end_activation(uint16_t code, uint16_t value) {
    call([&] { link_check_hook(code, value, 1, &activation_); });
  }

  frm_frame activation_{};
};

// The first item of its base: the cell points at the area, mapped in the
// debuggee; the item reads its zeros through LIST.
TEST_F(LinkageStorageTest, TheCellPointsAtANewAreaOfTheDebuggee) {
  const linked out = link("LKA");
  ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(out.dce, nullptr);
  ASSERT_NE(entry(), nullptr);
  EXPECT_EQ(entry()->size, 4u);
  EXPECT_EQ(cell(), entry()->area);
  EXPECT_TRUE(mapped(entry()->area));
  EXPECT_EQ(list("LKA", 1).data, std::string(4, '\0'));
  // The return takes the null pointer back and unmaps the area.
  const uint64_t area = entry()->area;
  end_activation(2, 0);
  EXPECT_EQ(entry(), nullptr);
  EXPECT_EQ(cell(), 0u);
  EXPECT_FALSE(mapped(area));
}

// An item 8 bytes into its base: the pointer is the area minus 8, so that
// the item itself starts at the area.
TEST_F(LinkageStorageTest, AnItemNotFirstInItsBaseStartsAtTheArea) {
  ASSERT_EQ(link("LKB").result, 0);
  ASSERT_NE(entry(), nullptr);
  EXPECT_EQ(entry()->size, 6u);
  EXPECT_EQ(cell(), entry()->area - 8);
  ASSERT_EQ(list("LKB", 1).result, 0);
  EXPECT_EQ(list("LKB", 1).data, std::string(6, '\0'));
  end_activation(2, 0);
  EXPECT_EQ(cell(), 0u);
}

// LENGTH goes into the length item; a second LINK larger gets a new area
// (the old one unmapped), one not larger keeps the area and clears it; the
// return brings back the pointer and length from before the first LINK.
TEST_F(LinkageStorageTest, ASecondLinkGrowsOrClearsAndTheReturnRestoresTheFirstValues) {
  ASSERT_EQ(length(), 6);
  const linked first = link("LKV", {"LENGTH(20)"});
  ASSERT_EQ(first.result, 0) << ::testing::PrintToString(first.messages) << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(length(), 20);
  const uint64_t small = entry()->area;
  EXPECT_EQ(cell(), small - 16);
  ASSERT_EQ(link("LKV", {"LENGTH(5000)"}).result, 0);
  const uint64_t large = entry()->area;
  EXPECT_NE(large, small);
  EXPECT_EQ(entry()->size, 5000u);
  EXPECT_EQ(length(), 5000);
  EXPECT_EQ(cell(), large - 16);
  EXPECT_FALSE(mapped(small));
  call([&] { ASSERT_EQ(nam_write_item(large + 4000, 3, inner_, "XYZ"), 0); });
  ASSERT_EQ(link("LKV", {"LENGTH(30)"}).result, 0);
  EXPECT_EQ(entry()->area, large);
  EXPECT_EQ(length(), 30);
  std::string cleared(3, 'x');
  call([&] { ASSERT_EQ(nam_read_item(large + 4000, 3, inner_, cleared.data()), 0); });
  EXPECT_EQ(cleared, std::string(3, '\0'));
  EXPECT_EQ(ses_link().entries->next, nullptr) << "one entry for the base";
  end_activation(2, 0);
  EXPECT_EQ(cell(), 0u);
  EXPECT_EQ(length(), 6);
  EXPECT_FALSE(mapped(large));
}

// The program set the pointer itself before returning: the return leaves
// the pointer and the area alone.
TEST_F(LinkageStorageTest, APointerTheProgramSetIsLeftAlone) {
  ASSERT_EQ(link("LKA").result, 0);
  const uint64_t area = entry()->area;
  poke(kCell, stored_integer(0x1000, 8));
  end_activation(2, 0);
  EXPECT_EQ(entry(), nullptr);
  EXPECT_EQ(cell(), 0x1000u);
  EXPECT_TRUE(mapped(area));
  poke(kCell, stored_integer(0, 8));
}

// A dropped activation: values 0, 2, 3 and 5 undo its storage; 1 and 4
// only free the entry and leave the debuggee as it is.
TEST_F(LinkageStorageTest, ADroppedActivationIsUndoneOnlyForSomeValues) {
  for (const uint16_t value : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(value);
    ASSERT_EQ(link("LKA").result, 0);
    const uint64_t area = entry()->area;
    end_activation(5, value);
    EXPECT_EQ(entry(), nullptr);
    const bool undone = value != 1 && value != 4;
    EXPECT_EQ(cell(), undone ? 0u : area);
    EXPECT_EQ(mapped(area), !undone);
    poke(kCell, stored_integer(0, 8));
  }
  // Other codes are not the hook's.
  ASSERT_EQ(link("LKA").result, 0);
  end_activation(1, 0);
  EXPECT_NE(entry(), nullptr);
  end_activation(2, 0);
}

// More than the debuggee may map (its address space limited to 64 MB): 1
// with message 196, nothing changed; without LENGTH the same with the
// item's size.
TEST_F(LinkageStorageTest, NoDebuggeeMemoryIsRefusedAndChangesNothing) {
  const rlimit limit{64u << 20, 64u << 20};
  ASSERT_EQ(prlimit(static_cast<pid_t>(started_.process_id), RLIMIT_AS, &limit, nullptr), 0);
  const linked out = link("LKV", {"LENGTH(200000000)"});
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{196, {"LENGTH", "200000000"}}));
  EXPECT_EQ(entry(), nullptr);
  EXPECT_EQ(cell(), 0u);
  EXPECT_EQ(length(), 6);
  // Not a page more than the debuggee holds now: LKA's 4 bytes are refused
  // the same way.
  std::ifstream status("/proc/" + std::to_string(started_.process_id) + "/status");
  uint64_t held = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) held = std::stoull(line.substr(7)) * 1024;
  ASSERT_NE(held, 0u);
  const rlimit none{held, held};
  ASSERT_EQ(prlimit(static_cast<pid_t>(started_.process_id), RLIMIT_AS, &none, nullptr), 0);
  EXPECT_THAT(link("LKA").messages, ElementsAre(message{196, {"LENGTH", "4"}}));
  EXPECT_EQ(cell(), 0u);
}

// A data check on the linkage item cannot examine it before LINK; the
// storage LINK gives it (zeros) makes the condition hold, and LINK returns
// the check in its DCE.
TEST_F(LinkageStorageTest, TheChecksTheNewStorageFiresComeBack) {
  test_block check("DCHK", "LKA = 0", {"IN(INNER)"});
  ERR* err = nullptr;
  uint16_t id = 0, state = 0;
  uint32_t thread = 0;
  DCS* dcs = nullptr;
  ses_stop().program = nullptr;  // no statement points planted in the fixture's unit
  ASSERT_EQ(DBQ_DCHK(session_, check.block(), &err, &id, &thread, &state, &dcs), 0)
      << ::testing::PrintToString(messages_of(err)) << ::testing::PrintToString(internal_errors());
  ses_stop().program = inner_;
  EXPECT_NE(state, kCheckHolds);
  const linked out = link("LKA");
  ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages);
  ASSERT_NE(out.dce, nullptr);
  ASSERT_EQ(out.dce->count, 1u);
  EXPECT_EQ(out.dce->entries[0].id, id);
  EXPECT_EQ(out.dce->entries[0].state, kCheckHolds);
  end_activation(2, 0);
}

}  // namespace
}  // namespace debugengine::testing
