// The sort library of the process, from the settings store or the default,
// and lock 22 between the threads of a process.
#include <atomic>
#include <chrono>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/settings/registry.h"
#include "sort/statements/tests/statement_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace sortstatements_testing {
namespace {

using namespace platform::os;

// The path ends just after the last slash of the program's own path: "/build/t/test" gives
// "/build/t/" plus the file name. Without a slash, rfind gives npos, npos + 1 wraps to 0, and the
// bare file name remains.
std::string beside_test(const char* file) {
  std::string program = executable_path();
  return program.substr(0, program.rfind('/') + 1) + file;
}

class BindingTest : public StatementTest {
 protected:
  // A failed ASSERT leaves just this helper, not the test that called it. Writing the same name
  // again replaces the earlier value, which the mistyped-value test relies on.
  void put(const char* name, uint32_t type, const std::string& bytes) {
    RegistryKey key;
    ASSERT_EQ(create_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\Karnell\\Mirrane",
                         KeyAccess::kReadWrite, key, nullptr),
              RegistryResult::kSuccess);
    ASSERT_EQ(set_value(key, name, type, bytes), RegistryResult::kSuccess);
  }
  // The terminating null is stored as part of the value, so "V02.0L30" is written as nine bytes.
  void put_text(const char* name, const std::string& text) { put(name, kValueString, text + '\0'); }
  // Asks the loaded library itself for its log through the exported function. It needs a binding
  // in pcb_->sort_library, so call it after a successful start and before that pointer is set to
  // null.
  std::string substitute_record() {
    auto* binding = static_cast<SortLibraryBinding*>(pcb_->sort_library);
    auto record = find_entry<const char* (*)()>(binding->module, "SortSubstituteRecord");
    return record ? record() : "";
  }
  // Starts and ends a status-mode SORT; the start's result.
  int32_t start_and_end() {
    // Status mode makes a refused start come back as a result code, where a sort outside it would
    // end the run unit.
    CompiledSort sort(true, 2, kSortFixedLength | kSortStatusMode, kSortKeyProgramInput | kSortKeyReturn);
    sort.key(1, 2, 129);
    int32_t started = sort.request(&area_, kSortStartRequest);
    if (started == 0) {
      // The binding and the work area are read between start and end, and just after a good start:
      // a failed one leaves pcb_->sort_library null.
      auto* binding = static_cast<SortLibraryBinding*>(pcb_->sort_library);
      from_registry_ = binding->flags & kSortFromRegistry;
      interface_word_ = sort.block.work_area->interface_word;
    }
    sort.request(&area_, kSortEndRequest);
    return started;
  }

  testing_support::TempDir store_;
  // Declared after store_, whose path it takes. Members are destroyed in reverse order, so this
  // goes before the folder does.
  testing_support::ScopedEnv machine_{"COBPLAT_REGISTRY_MACHINE", store_.path().c_str()};
  // A failed start leaves this and interface_word_ as they were, so a test that expects false
  // after a failure must clear it first.
  bool from_registry_ = false;
  uint32_t interface_word_ = 0;
};

TEST_F(BindingTest, LibraryChoiceByCodeSetNameAndVersion) {
  const std::string substitute = beside_test("libsortsubstitute.so");
  // "@" in the name stands for the full path of the substitute library. The rows show three rules:
  // ANSI takes the named library without a version; Unicode needs V02.0L30 and otherwise falls
  // back to the default library; the maker's code sets have no fallback, so V01.0L29 or a missing
  // name ends in 97.
  struct Case {
    uint8_t code_set;
    const char* name;     // null: no value
    const char* version;  // null: no value
    int32_t started;
    bool from_registry;
    // The first message recorded for the case. Its library insert drops the folder and is cut to
    // 15 characters, so libsortsubstitute.so shows as libsortsubstitu.
    const char* message;
  } cases[] = {
      {CODE_SET_ANSI, nullptr, nullptr, 0, false, ""},
      {CODE_SET_ANSI, "@", nullptr, 0, true, ""},
      {CODE_SET_UNICODE, "@", "V02.0L29", 0, false, ""},
      {CODE_SET_UNICODE, "@", nullptr, 0, false, ""},
      {CODE_SET_UNICODE, "@", "V02.0L30", 0, true, ""},
      {CODE_SET_UNICODE, "@", "V02.0L30 and more", 0, true, ""},
      {CODE_SET_MAKER, "@", "V01.0L30", 0, true, ""},
      {CODE_SET_MAKER, "@", "V01.0L29", 97, false, "613 I|libsortsubstitu|"},
      {CODE_SET_MAKER_LATIN, "@", nullptr, 97, false, "613 I|libsortsubstitu|"},
      {CODE_SET_MAKER, nullptr, nullptr, 97, false, "613 I||"},
      {CODE_SET_ANSI, "/no/such/folder/libnothing.so", nullptr, 97, false, "613 I|libnothing.so|CODE= 126"},
      {CODE_SET_ANSI, "lib/libsortsubstitute.so", nullptr, 97, false, "613 I|libsortsubstitu|CODE= 126"},
      {CODE_SET_ANSI, "screenio", nullptr, 97, false, "613 I|screenio|CODE= 127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_set) + " " + (c.name ? c.name : "-") + " " + (c.version ? c.version : "-"));
    // An empty store for each case, so that a name or version from the row before cannot stand in
    // for a missing one.
    std::filesystem::remove_all(store_.path());
    std::filesystem::create_directories(store_.path());
    if (c.name) put_text("DLL_Name", std::string(c.name) == "@" ? substitute : c.name);
    if (c.version) put_text("Ver", c.version);
    area_.code_set = c.code_set;
    messages().clear();
    from_registry_ = false;
    EXPECT_EQ(start_and_end(), c.started);
    EXPECT_EQ(from_registry_, c.from_registry);
    EXPECT_EQ(messages().empty() ? "" : messages()[0], c.message);
    if (c.started != 0) {
      EXPECT_EQ(pcb_->sort_library, nullptr) << "a failed binding is dropped";
    }
    if (c.started == 0 && c.code_set == CODE_SET_MAKER) {
      EXPECT_EQ(interface_word_, 0x11300000u);
    }
    // A successful start leaves its binding here. Setting it to null makes the next case bind
    // again from the settings just written.
    pcb_->sort_library = nullptr;
  }
}

TEST_F(BindingTest, RegistryLibraryIsGivenKind240MemorySizeAndExtras) {
  put_text("DLL_Name", beside_test("libsortsubstitute.so"));
  put_text("Ver", "V02.0L30");
  area_.code_set = CODE_SET_UNICODE;
  CompiledSort merge(false, 2, kSortFixedLength, 0);
  // Must be set before the start, which copies the count to the head of merge_input_list.
  merge.keys.description.merge_inputs = 2;
  merge.key(1, 2, 129);
  merge.record.file.memory_size = 81920;
  // Replaces the eight blanks set by the constructor with six letters, a blank and a null.
  std::memcpy(merge.status.destination, "SYSOUT \0", 8);
  ASSERT_EQ(merge.request(&area_, kSortStartRequest), 0) << testing::PrintToString(messages());
  EXPECT_EQ(merge.block.merge_flags, 0x80);
  EXPECT_EQ(merge.block.work_area->merge_input_list[0], 2u);
  merge.request(&area_, kSortEndRequest);
  const std::string expected = "open 11100000 kind 240 memory 81920 byte9 2 list set zero yes;close;";
  std::string record = substitute_record();  // the library stays loaded: the last open is this one
  // Stops the test when the record is too short; the unsigned subtraction below would wrap and
  // substr would throw.
  ASSERT_GE(record.size(), expected.size());
  EXPECT_EQ(record.substr(record.size() - expected.size()), expected);
}

TEST_F(BindingTest, OverlongOrMistypedValuesAreCutOrMissing) {
  put_text("DLL_Name", std::string(300, 'x'));
  EXPECT_EQ(start_and_end(), 0);
  EXPECT_FALSE(from_registry_) << "a name longer than 256 bytes is no name";
  pcb_->sort_library = nullptr;
  // The explicit length keeps the three null bytes, which a plain literal would lose. Calling put
  // directly avoids the extra null that put_text adds.
  put("DLL_Name", kValueNumber, std::string("\1\0\0\0", 4));
  EXPECT_EQ(start_and_end(), 0);
  EXPECT_FALSE(from_registry_);
}

TEST_F(StatementTest, Lock22SerializesWholeStatementsOfTwoThreads) {
  CompiledSort first(true, 1, kSortFixedLength, kSortKeyProgramInput | kSortKeyReturn);
  first.key(1, 1, 129);
  ASSERT_EQ(first.request(&area_, kSortStartRequest), 0);
  std::atomic<bool> second_started{false};
  std::thread other([&] {
    // The second thread has its own RCB and its own copy of the control area, so the two
    // statements meet only in what the process shares through pcb_.
    RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
    PROGRAM_CONTROL_AREA area = area_;
    area.rcb = rcb;
    CompiledSort second(true, 1, kSortFixedLength, kSortKeyProgramInput | kSortKeyReturn);
    second.key(1, 1, 129);
    EXPECT_EQ(second.request(&area, kSortStartRequest), 0);
    // Set after the start has returned, so false means that the start is still waiting or has not
    // been reached.
    second_started = true;
    second.request(&area, kSortEndRequest);
    QTR1TMEM(rcb, MEM_RELEASE_ALL, nullptr, 0);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(second_started) << "the other thread waits for the whole first statement";
  // The end must come before the join: the other thread waits for the lock this statement holds,
  // and joining first would wait for that thread.
  first.request(&area_, kSortEndRequest);
  other.join();
  EXPECT_TRUE(second_started);
}

TEST_F(StatementTest, LockTimeOutAndAbandonedLockAreReported) {
  pcb_->thread_timeout = 50;
  std::atomic<bool> hold{true};
  std::atomic<bool> held{false};
  std::thread owner([&] {
    uint32_t error = 0;
    pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_LOCK, LOCK_SORT_MERGE, &error);
    // Set after the lock call, so the main thread does not try its own start before the owner has
    // had its turn.
    held = true;
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // ends without releasing: the lock is abandoned
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  CompiledSort sort(true, 1, kSortFixedLength | kSortStatusMode, kSortKeyProgramInput | kSortKeyReturn);
  sort.key(1, 1, 129);
  EXPECT_EQ(sort.request(&area_, kSortStartRequest), 94);
  EXPECT_EQ(sort.status.sort_status, 16);
  sort.request(&area_, kSortEndRequest);
  // The lock counts as abandoned once its owner thread has ended, so the join has to come before
  // the next start.
  hold = false;
  owner.join();
  CompiledSort next(true, 1, kSortFixedLength | kSortStatusMode, kSortKeyProgramInput | kSortKeyReturn);
  next.key(1, 1, 129);
  try {
    next.request(&area_, kSortStartRequest);
    FAIL() << "an abandoned lock ends the run unit even in status mode";
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.code, 616);
  }
  // Both starts write to one list: the time-out in status mode comes first, then the abandoned
  // lock, which ends the run unit.
  EXPECT_EQ(messages(), (std::vector<std::string>{"615 I|TIMEOUT", "616"}));
}

}  // namespace
}  // namespace sortstatements_testing
