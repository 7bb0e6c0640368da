// runcore attaching to and detaching from a process: the test loads the
// library itself, as the system's loader would, and looks at the PCB.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/registry.h"
#include "runtime/core/runcore.h"
#include "testing/child_exit.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

using testing_support::read_file;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// One load of runcore for the life of the object.
class LoadedRuncore {
 public:
  // A failed load leaves a null handle instead of throwing, so a test can check loaded() and print
  // the library error.
  explicit LoadedRuncore(const std::string& path = testing_support::built(RUNCORE_FILE)) : handle_(platform::os::load_library(path)) {}
  ~LoadedRuncore() { unload(); }
  // The handle is cleared after the free, so the destructor does nothing more when a test has
  // unloaded early.
  void unload() {
    if (handle_) platform::os::free_library(handle_);
    handle_ = nullptr;
  }
  bool loaded() const { return handle_ != nullptr; }
  template <typename F>
  F* entry(const char* name) const {
    // F is a function type, such as PCB*() for an entry without parameters. The lookup goes
    // through this object's handle, so a test reaches the copy it loaded, even one from a
    // temporary folder.
    return platform::os::find_entry<F*>(handle_, name);
  }
  PCB* pcb() const { return entry<PCB*()>("QTR1PCBD")(); }

 private:
  platform::os::LibraryHandle handle_;
};

// Two rounds are needed because the second one proves the reset: the first leaves 77 in dlle_word,
// and the second must read 0 before it writes again.
TEST(AttachTest, AttachesAndDetachesAgainInOneProcess) {
  for (int round = 0; round < 2; ++round) {
    LoadedRuncore runcore;
    ASSERT_TRUE(runcore.loaded()) << platform::os::last_library_error();
    PCB* pcb = runcore.pcb();
    EXPECT_STREQ(pcb->eye_catcher, "PCB");
    EXPECT_EQ(pcb->os_version_class, 2);  // NT 6
    EXPECT_EQ(pcb->not_nt_family, 0);
    EXPECT_EQ(pcb->thread_timeout, -1);
    // The process locks exist from attach on.
    uint32_t error = 0;
    // The lock is tried and given back at once; a lock that had not been created at attach could
    // not answer 0 to both calls.
    EXPECT_EQ(pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, LOCK_RCB_POOL, &error), 0);
    EXPECT_EQ(pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, LOCK_RCB_POOL, &error), 0);
    // A fresh load starts from the library's image, not from what the last
    // load left behind.
    EXPECT_EQ(pcb->dlle_word, 0u);
    uint32_t word = 77;
    runcore.entry<PCB*(uint32_t, const uint32_t*)>("QTR1DLLE")(0, &word);
    EXPECT_EQ(pcb->dlle_word, 77u);
  }
}

// The value is given in seconds and kept in milliseconds. 2147483 becomes 2147483000, which still
// fits a signed 32-bit number with its maximum of 2147483647; 2147484 would become 2147484000 and
// is refused. Refused, empty and unset values all leave -1.
TEST(AttachTest, ThreadTimeoutIsWholeSecondsOfDigitsOnly) {
  struct Case {
    const char* value;
    int32_t milliseconds;
  } cases[] = {
      {"30", 30000}, {"0", 0},   {"3a", -1}, {"-5", -1}, {" 5", -1}, {"", -1}, {nullptr, -1},
      {"2147483", 2147483000},   {"2147484", -1},        // beyond a wait in milliseconds
      {"1234567890123456789012345678901234", -1},        // longer than the option buffer
  };
  for (const auto& c : cases) {
    // The variable must be set before the load because the option is read at attach. Being
    // declared first, it is also restored only after the library has been unloaded.
    ScopedEnv timeout("@ZEV_SYS_THREAD_TIMEOUT", c.value);
    LoadedRuncore runcore;
    EXPECT_EQ(runcore.pcb()->thread_timeout, c.milliseconds) << (c.value ? c.value : "(unset)");
  }
}

// Each version needs its own load, as the class is worked out at attach. Only the case with the 9x
// prefix leaves the NT family; 4.0 and 9x:4.10 share class 1 and differ in that second field
// alone.
TEST(AttachTest, OperatingSystemVersionClass) {
  struct Case {
    const char* version;
    uint8_t version_class;
    uint8_t not_nt;
  } cases[] = {{"6.1", 2, 0}, {"5.1", 0, 0}, {"4.0", 1, 0}, {"10.0", 0, 0}, {"9x:4.10", 1, 1}};
  for (const auto& c : cases) {
    ScopedEnv version("COBPLAT_OS_VERSION", c.version);
    LoadedRuncore runcore;
    EXPECT_EQ(runcore.pcb()->os_version_class, c.version_class) << c.version;
    EXPECT_EQ(runcore.pcb()->not_nt_family, c.not_nt) << c.version;
  }
}

// Each start failure ends the process, so the load runs in a child that must exit with 255. The
// child writes the box to a file, which the parent reads afterwards.
TEST(AttachDeathTest, StartFailuresShowABoxAndEndWith255) {
  struct Case {
    const char* fault;
    const char* box;  // caption|icon|topmost|text, up to the system error code
  } cases[] = {
      {"os_version", "COBOL|error|normal|COBOL RUNTIME initilize failure OS-Info CODE=0x"},
      {"thread_slot", "COBOL|error|topmost|COBOL RUNTIME initilize failure TLS CODE=0x"},
      {"mutex_create", "COBOL|error|topmost|failed to create a mutex object CODE=0x"},
  };
  for (const auto& c : cases) {
    // The folder belongs to the parent, so the box file is still there after the child has ended.
    TempDir dir;
    std::string boxes = dir.file("boxes");
    EXPECT_EXIT(
        {
          testing_support::end_forked_children_at_once();
          ScopedEnv fault("COBPLAT_FAULT", c.fault);
          ScopedEnv file("COBPLAT_MSGBOX_FILE", boxes.c_str());
          LoadedRuncore runcore;
        },
        testing::ExitedWithCode(255), "\\[COBOL\\] ")
        << c.fault;
    // Only the beginning is compared, because the system error code that follows can differ
    // between systems.
    EXPECT_EQ(read_file(boxes).rfind(c.box, 0), 0u) << read_file(boxes);
  }
}

// A copy of runcore with its language resources, in a folder of its own.
void install_runcore_copy(const TempDir& dir, bool with_language_settings = true) {
  std::filesystem::path built = std::filesystem::path(testing_support::built(RUNCORE_FILE)).parent_path();
  // The copy gets a fixed name, and the resource libraries go into the same folder, because
  // runcore looks for them beside itself.
  std::filesystem::copy_file(testing_support::built(RUNCORE_FILE), dir.file("libruncore.so"));
  const char* libraries[] = {"librunenvres.so", "libruncoretextE.so", "libembsqltextE.so", "librunmessagesE.so",
                             "libplatform_ui.so"};
  for (const char* library : libraries) {
    // Leaving out just this one library lets a test run without language settings or put a library
    // of its own in that place.
    if (!with_language_settings && std::string(library) == "librunenvres.so") continue;
    std::filesystem::copy_file(built / library, dir.file(library));
  }
}

// Both languages are installed; the run takes the user's: COBPLAT_LANGUAGE,
// else the settings store's LANGUAGE, else the locale.
TEST(AttachTest, LoadsTheUsersLanguage) {
  // Each source is tested alone and against the next weaker one. In the last row the variable says
  // E and the store says J, and E must win; with the variable unset and J in the store, J wins
  // over the C locale.
  struct Case {
    const char* locale;
    const char* setting;
    const char* stored;
    const char* suffix;
  } cases[] = {
      {"C", nullptr, nullptr, "E"},           {"ja_JP.UTF-8", nullptr, nullptr, "J"},
      {"en_US.UTF-8", nullptr, nullptr, "E"}, {"ja_JP.UTF-8", "E", nullptr, "E"},
      {"C", "J", nullptr, "J"},               {"C", nullptr, "J", "J"},
      {"ja_JP.UTF-8", nullptr, "E", "E"},     {"C", "E", "J", "E"},
  };
  for (const Case& c : cases) {
    TempDir store;
    // Every case gets a fresh, empty store, so a row without a stored value really has none and
    // the machine's own settings play no part.
    ScopedEnv machine("COBPLAT_REGISTRY_MACHINE", store.path().c_str());
    if (c.stored != nullptr) {
      platform::os::RegistryKey key;
      ASSERT_EQ(platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                                         "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kReadWrite, key, nullptr),
                platform::os::RegistryResult::kSuccess);
      // The terminating zero is written as part of the value, since std::string does not count its
      // own.
      ASSERT_EQ(platform::os::set_value(key, "LANGUAGE", platform::os::kValueString, std::string(c.stored) + '\0'),
                platform::os::RegistryResult::kSuccess);
    }
    // LC_ALL overrides the other locale variables, so the row's locale holds whatever the test
    // machine has set.
    ScopedEnv all("LC_ALL", c.locale);
    ScopedEnv setting("COBPLAT_LANGUAGE", c.setting);
    LoadedRuncore runcore;
    PCB* pcb = runcore.pcb();
    bool japanese = std::string(c.suffix) == "J";
    EXPECT_STREQ(pcb->language_suffix, c.suffix) << c.locale << " " << (c.setting ? c.setting : "-") << " "
                                                 << (c.stored ? c.stored : "-");
    EXPECT_EQ(pcb->language_number, japanese ? 0 : 1);
    // 0x0411 is the Windows language identifier for Japanese and 0x0409 the one for US English.
    EXPECT_EQ(pcb->language_id, japanese ? 0x0411u : 0x0409u);
    for (void* library : pcb->language_library) EXPECT_NE(library, nullptr);
  }
}

// With no settings library the attach stops at that file. With one in place it gets further and
// stops at the text library, whose name carries the suffix X that no installed library has.
TEST(AttachDeathTest, MissingLanguageResourcesEndTheProcessAtAttach) {
  struct Case {
    const char* settings;  // the language settings library put beside runcore, if any
    const char* box;
  } cases[] = {
      {nullptr, "COBOL|error|topmost|QTR0097I-U RUN-TIME SYSTEM IS NOT INSTALLED PROPERLY. FILE=runenvres.dll\n"},
      {FAKE_LANGUAGE_FILE,
       "COBOL|error|topmost|QTR0097I-U RUN-TIME SYSTEM IS NOT INSTALLED PROPERLY. FILE=runcoretextX.DLL\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    install_runcore_copy(dir, false);
    if (c.settings) std::filesystem::copy_file(testing_support::built(c.settings), dir.file("librunenvres.so"));
    std::string boxes = dir.file("boxes");
    EXPECT_EXIT(
        {
          testing_support::end_forked_children_at_once();
          ScopedEnv file("COBPLAT_MSGBOX_FILE", boxes.c_str());
          LoadedRuncore runcore(dir.file("libruncore.so"));
        },
        testing::ExitedWithCode(255), "QTR0097I-U");
    // The whole text is compared here, as this message carries no system error code that could
    // vary.
    EXPECT_EQ(read_file(boxes), c.box);
  }
}

// The vector slot takes a plain function pointer, so the hook cannot capture anything and reports
// through these globals. The state is copied during the call, because the test needs the flags as
// they were at that moment.
int process_end_calls = 0;
uint8_t state_at_process_end = 0;
int32_t record_process_end(PCB* pcb) {
  ++process_end_calls;
  state_at_process_end = pcb->state_flags;
  return 0;
}

TEST(AttachTest, DetachEndsTheRuntimeUnlessAnAbnormalEndDidSo) {
  LoadedRuncore runcore;
  PCB* pcb = runcore.pcb();
  auto attach_service = runcore.entry<int32_t(int32_t)>("QTR1CCPE");
  pcb->vector.QTR1TCPE = &record_process_end;

  // With the abnormal-end flag set, the detach request 4 must still answer 1 but leave the hook
  // uncalled.
  pcb->process_flags |= PCB_PROC_ABNORMAL_END;
  EXPECT_EQ(attach_service(4), 1);
  EXPECT_EQ(process_end_calls, 0);

  // With the flag cleared, request 2 must not call the hook, and the second detach must call it
  // exactly once. The unknown request 7 answers 0.
  pcb->process_flags = 0;
  EXPECT_EQ(attach_service(2), 1);
  EXPECT_EQ(attach_service(4), 1);
  EXPECT_EQ(process_end_calls, 1);
  EXPECT_TRUE(state_at_process_end & PCB_STATE_DETACHING);
  EXPECT_EQ(attach_service(7), 0);
  // The hook is taken out before the library goes, so the final unload does not call back into the
  // test and change the count.
  pcb->vector.QTR1TCPE = nullptr;
  attach_service(0);  // attached again for the unload
}

TEST(AttachTest, RunUnitEntriesRefuseADetachedCore) {
  LoadedRuncore runcore;
  auto attach_service = runcore.entry<int32_t(int32_t)>("QTR1CCPE");
  auto set_run_unit = runcore.entry<int32_t(RCB*)>("COB_SETRUNIT");
  auto get_run_unit = runcore.entry<RCB*()>("COB_GETRUNIT");
  PCB* pcb = runcore.pcb();
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  // This call also unbinds the run unit from the thread. The later COB_SETRUNIT would otherwise be
  // a plain rebinding, so its -99 comes from the detached core, not from the RCB.
  EXPECT_EQ(get_run_unit(), rcb);
  attach_service(4);
  EXPECT_EQ(get_run_unit(), nullptr);
  EXPECT_EQ(set_run_unit(rcb), -99);
  // The core is attached again before the pool is destroyed, so the clean-up and the final unload
  // work on an attached core.
  attach_service(0);
  pcb->vector.QTR1GRCB(GRCB_DESTROY_POOL);
}

TEST(AttachTest, ImportedSlotsFindTheirLibraryBesideRuncore) {
  // A copy of runcore with a stand-in of one deliverable beside it.
  TempDir dir;
  install_runcore_copy(dir);
  std::filesystem::copy_file(testing_support::built(FAKE_RUNCHECKS_FILE), dir.file("librunchecks.so"));
  LoadedRuncore runcore(dir.file("libruncore.so"));
  ASSERT_TRUE(runcore.loaded()) << platform::os::last_library_error();
  PCB* pcb = runcore.pcb();
  // The answer comes from the library placed beside the copy, which shows that the slot was
  // resolved from that folder.
  EXPECT_EQ(pcb->vector.QTR7COCN(1, 2, 3, 4, 5, 6, 7, 8), 87654321);
  // comserver is not beside the copy: its slot finds it where the
  // program's own libraries are, and its entry answers (nothing cached).
  uint8_t class_id[16] = {};
  void* library = nullptr;
  // Imported slots take machine words, so pointers are converted before they are passed.
  auto word = [](const void* p) { return reinterpret_cast<intptr_t>(p); };
  EXPECT_EQ(pcb->vector.QTR9GTTP(word(pcb), word(class_id), word(&library), 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(library, nullptr);
}

}  // namespace
