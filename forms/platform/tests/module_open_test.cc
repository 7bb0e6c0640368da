// Opening and closing module contexts: what an open context holds, and an
// open failing at each of its steps with nothing left behind.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "forms/platform/printplatform.h"
#include "forms/platform/tests/platform_test_support.h"
#include "testing/scoped_env.h"

extern "C" uint32_t ExZqProbeGlobalBlocksInUse();
extern "C" uint32_t ExZqProbeHeapsInUse();

namespace {

using platform_testing::open_context;

bool url_library_loaded() {
  void* handle = dlopen("libnetfetchbase.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

TEST(ModuleOpen, ContextHoldsItsParts) {
  auto context = open_context();
  ASSERT_NE(context, nullptr);
  EXPECT_STREQ(context->eye_catcher, "EXZQTBL");
  EXPECT_NE(context->own_handle, nullptr);
  EXPECT_EQ(context->string_area_size, 8192u);
  EXPECT_EQ(context->current_bitmap, context->default_bitmap);
  EXPECT_EQ(context->cache_capacity, 1u);
  EXPECT_EQ(ExZqModGetWorkBuff(context.get()), context->work_buffer);

  // The nine entries, in the table's order, from the URL access base library.
  const printplatform::VuxTable* table = context->vux_table;
  ASSERT_NE(table, nullptr);
  void* module = dlopen("libnetfetchbase.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  const char* names[] = {"VuxCreateFile", "VuxWriteFile",  "VuxReadFile",   "VuxCloseHandle",     "VuxSetFilePointer",
                         "VuxDeleteFile", "VuxGetFileSize", "VuxSearchPath", "VuxCreateFileAsFile"};
  void* const* slots = &table->create_file;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(slots[i], dlsym(module, names[i])) << names[i];
  dlclose(module);

  // The default country: two one-byte spaces, and the escapes of the
  // ideographic space 0x3000.
  const printplatform::ZqCountryInfo& country = context->country;
  EXPECT_STREQ(country.double_space, "  ");
  const uint8_t ucs2[] = {0x00, 0x30, 0, 0}, system[] = {0xFF, 0x01, ' ', ' '}, unicode[] = {0xFF, 0x23, 0xFF, 0x30};
  EXPECT_EQ(std::memcmp(country.ucs2_space, ucs2, 4), 0);
  EXPECT_EQ(std::memcmp(country.system_escape, system, 4), 0);
  EXPECT_EQ(std::memcmp(country.unicode_escape, unicode, 4), 0);
}

TEST(ModuleOpen, SettingsBlockAndWindowHandle) {
  auto context = open_context();
  int window = 0;
  // Before a settings block there is nowhere to keep the handle.
  ExZqModSetWndHandle(context.get(), &window);
  EXPECT_EQ(ExZqModGetVuxpara(context.get()), nullptr);
  VuxPara block{};
  ExZqModSetVuxpara(context.get(), &block);
  ExZqModSetWndHandle(context.get(), &window);
  EXPECT_EQ(ExZqModGetVuxpara(context.get()), &block);
  EXPECT_EQ(block.window, &window);
  ExZqModSetAPICode(context.get(), 1);
  EXPECT_EQ(ExZqModGetAPICode(context.get()), 1);
}

TEST(ModuleOpen, FailureAtEachStepLeavesNothing) {
  testing_support::ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  struct Step {
    const char* fault;
    uint32_t error;
  } steps[] = {
      {"exapi:ExApi_HeapCreate", 8},               // the private heap
      {"exapi:ExApi_GlobalAlloc", 8},              // the context block
      {"library_load:libnetfetchbase.so", 126},    // the URL access base library
      {"exapi:ExApi_LoadString", 127},             // an entry's name, so a missing entry
  };
  const uint32_t blocks = ExZqProbeGlobalBlocksInUse();
  const uint32_t heaps = ExZqProbeHeapsInUse();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.fault);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", step.fault);
    uint32_t error = 0;
    EXPECT_EQ(ExZqModOpen(&error), nullptr);
    EXPECT_EQ(error, step.error);
    EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks);
    EXPECT_EQ(ExZqProbeHeapsInUse(), heaps);
    EXPECT_FALSE(url_library_loaded());
  }
  // And an open without faults still works afterwards.
  EXPECT_NE(open_context(), nullptr);
  EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks);
  EXPECT_FALSE(url_library_loaded());
}

TEST(ModuleLoad, ByNameAndEntry) {
  uint32_t error = 0;
  ModHandle module = ExZqModLoad("netfetchbase", &error);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(error, 0u);
  void* access = ExZqModGetAddress(module, "VuxAccess", &error);
  EXPECT_NE(access, nullptr);
  EXPECT_EQ(access, dlsym(module, "VuxAccess"));
  EXPECT_EQ(ExZqModGetAddress(module, "VuxNoSuchEntry", &error), nullptr);
  EXPECT_EQ(error, 127u);
  ExZqModUnload(module);
  EXPECT_EQ(ExZqModLoad("nosuchlibrary", &error), nullptr);
  EXPECT_EQ(error, 126u);
}

}  // namespace
