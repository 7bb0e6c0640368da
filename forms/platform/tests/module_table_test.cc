// Module names by id and edition, the edition read from the layer's own file
// name, the event sources and the API locks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "forms/platform/printplatform.h"
#include "forms/platform/tests/platform_test_support.h"
#include "platform/ui/windows/window.h"
#include "testing/scoped_env.h"

namespace {

using platform_testing::LayerCopy;

TEST(ModuleTable, NamesOfEditionOne) {
  // This context is created directly, not by an open; the lookups below must leave edition 1 in
  // it.
  auto context = std::make_unique<ExZqTbl>();
  struct Row {
    int32_t id;
    const char* name;
  } rows[] = {
      {0, "formengine"},  {4, "printplatform"}, {13, "charwidths"}, {16, "netfetchbase"}, {12, "formmanager"},
      {17, "backdroploader"}, {18, "backdrpG.dll"},
      {14, ""},           {31, ""},             {32, ""},           {33, ""},             {39, ""},
      {40, ""},           {41, ""},             {43, "xlsxoutput"},
      // Ids outside the table name nothing.
      {-1, ""},           {44, ""},             {100000, ""},
  };
  for (const Row& row : rows) {
    const char* name = ExZqModGetName(context.get(), row.id);
    // Null is the answer of a layer without an edition, as the last row of the next test shows.
    // Here even an id outside the table must give a text, the empty one.
    ASSERT_NE(name, nullptr) << row.id;
    EXPECT_STREQ(name, row.name) << row.id;
  }
  EXPECT_EQ(context->edition, 1);
  EXPECT_EQ(ExZqModGetType(context.get()), 1);
  EXPECT_EQ(ExZqModGetFunc(context.get()), 1);
  EXPECT_EQ(ExZqModGetExecProductID(), 1);
  EXPECT_STREQ(ExZqModGetEventSrcName(), "Zeld");
}

// Copies of the layer under other names: the edition follows the name,
// letters in either case; a name with no known prefix has no edition, and
// the context then keeps searching.
TEST(ModuleTable, EditionFromTheLayersFileName) {
  // The two digits after "zq" give both the edition and the start of the module names:
  // libzq04print.so is edition 4 and its id 0 is zq04formengine. Edition 1 has names without such
  // a start. The null texts mark the row that has no edition.
  struct Row {
    const char* file;
    int32_t edition;
    int32_t func;
    const char* engine;       // id 0
    const char* audit_log;    // id 41
    const char* source_v6;    // event source on version 6
    const char* source_v5;
  } rows[] = {
      {"libPRINTPLATFORM.so", 1, 1, "formengine", "", "Zeld", "Zeld"},
      {"libzq04print.so", 4, 1, "zq04formengine", "", "", ""},
      {"libZQ07print.so", 7, 0, "zq07formengine", "zq07auditlog", "Tarmvelt Zeld", "Tarmvelt:Zeld"},
      {"libzq12print.so", 12, 0, "zq12formengine", "zq12auditlog", "KVO Zeld", "KVO Zeld"},
      {"libotherlayer.so", 0, 0, nullptr, nullptr, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    // The entries are looked up in the loaded copy and called through pointers. Called by name,
    // they would be those of the layer linked with the test, which is edition 1 whatever the row
    // says.
    LayerCopy copy(row.file);
    auto get_name = copy.entry<const char* (*)(ExZqTbl*, int32_t)>("ExZqModGetName");
    auto get_type = copy.entry<int32_t (*)(ExZqTbl*)>("ExZqModGetType");
    auto get_func = copy.entry<int32_t (*)(ExZqTbl*)>("ExZqModGetFunc");
    auto product = copy.entry<int32_t (*)()>("ExZqModGetExecProductID");
    auto source = copy.entry<const char* (*)()>("ExZqModGetEventSrcName");
    ASSERT_NE(get_name, nullptr);
    // A new context for each row, because the edition is stored in it and one found by an earlier
    // copy could carry over.
    auto context = std::make_unique<ExZqTbl>();
    EXPECT_EQ(get_type(context.get()), row.edition);
    EXPECT_EQ(get_func(context.get()), row.func);
    EXPECT_EQ(product(), row.edition);
    EXPECT_EQ(context->edition, row.edition);
    // With no edition the name and the event source are null rather than empty, so the text
    // comparisons below do not apply.
    if (row.engine == nullptr) {
      EXPECT_EQ(get_name(context.get(), 0), nullptr);
      EXPECT_EQ(source(), nullptr);
      continue;
    }
    EXPECT_STREQ(get_name(context.get(), 0), row.engine);
    EXPECT_STREQ(get_name(context.get(), 41), row.audit_log);
    // Ids 43 and 31 answer alike in all these editions: a name without the edition's digits, and
    // the empty text.
    EXPECT_STREQ(get_name(context.get(), 43), "xlsxoutput");
    EXPECT_STREQ(get_name(context.get(), 31), "");
    EXPECT_STREQ(source(), row.source_v6);
    // Set only after the version 6 text is checked. The same loaded copy must then give the
    // version 5 text, so the source cannot be fixed at the first call; for edition 7 a colon takes
    // the place of the space.
    testing_support::ScopedEnv xp("COBPLAT_OS_VERSION", "5.1.2600");
    EXPECT_STREQ(source(), row.source_v5);
  }
}

// Edition 2 lacks the modules named in all editions but 2; editions 1 and 3
// alone have ids 9 to 11.
TEST(ModuleTable, ModulesAnEditionLacks) {
  // Missing modules are set beside present ones, id 1 beside id 2 in edition 2 and id 10 in
  // edition 5 beside edition 3, so that an empty answer is not simply a copy that names nothing.
  struct Row {
    const char* file;
    int32_t id;
    const char* name;
  } rows[] = {
      {"libzq02print.so", 1, ""},          {"libzq02print.so", 2, "zq02printerinfo"},
      {"libzq03print.so", 10, "zq03formcontrol"}, {"libzq05print.so", 10, ""},
      {"libzq05print.so", 12, ""},
  };
  for (const Row& row : rows) {
    LayerCopy copy(row.file);
    auto get_name = copy.entry<const char* (*)(ExZqTbl*, int32_t)>("ExZqModGetName");
    auto context = std::make_unique<ExZqTbl>();
    EXPECT_STREQ(get_name(context.get(), row.id), row.name) << row.file << " " << row.id;
  }
}

TEST(ApiLocks, ReentrantAndLockThreeIsNoLock) {
  ExZqModLockThread(1);
  // A lock that its own thread could not take twice would stop the test here.
  ExZqModLockThread(1);
  ExZqModLockThread(3);
  ExZqModLockThread(-1);
  bool other_thread_got_it = false;
  std::thread other([&] {
    // Lock 0 is a lock of its own; numbers outside 0 to 2 lock nothing.
    ExZqModLockThread(0);
    ExZqModUnlockThread(0);
    ExZqModUnlockThread(3);
    other_thread_got_it = true;
  });
  // The main thread still holds lock 1. If lock 0 were the same lock, the other thread would wait
  // for it and this join would never return, so a break shows as a hang, not as a failed check.
  // The join also makes the plain bool fit to read.
  other.join();
  EXPECT_TRUE(other_thread_got_it);
  ExZqModUnlockThread(3);
  // One unlock for each of the two locks taken above.
  ExZqModUnlockThread(1);
  ExZqModUnlockThread(1);
}

TEST(LibraryAttach, ByteOrderWithoutAnyContext) { EXPECT_EQ(ExZqEnvByteOrder(), 7); }

}  // namespace

namespace {

TEST(LibraryAttach, OwnerWindowClassLivesWithTheLibrary) {
  const void* instance = nullptr;
  {
    platform_testing::LayerCopy copy("libprintplatform.so");
    // The class is registered under the base address of the library that owns it, which tells this
    // copy's class from one of the same name registered by another loaded layer. After the block
    // ends, the address serves only as a key for the second query.
    Dl_info info{};
    ASSERT_NE(dladdr(copy.entry<void*>("ExZqModOpen"), &info), 0);
    instance = info.dli_fbase;
    EXPECT_TRUE(platform::ui::class_registered(u"PrintDlgEx-Window", instance));
  }
  EXPECT_FALSE(platform::ui::class_registered(u"PrintDlgEx-Window", instance));
}

}  // namespace
