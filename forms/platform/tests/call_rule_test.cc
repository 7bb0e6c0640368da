// The contract of the ExApi_ members: the error word, the attempts made per
// failure test while error 8 lasts, and the API lock on the legacy platform.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <sys/syscall.h>
#include <thread>

#include "forms/platform/api_members.h"
#include "forms/platform/printplatform.h"
#include "forms/platform/tests/platform_test_support.h"
#include "platform/gdi/device_context.h"
#include "testing/scoped_env.h"

namespace {

using platform::gdi::DeviceContext;

constexpr uint32_t kSourceCopy = 0x00CC0020;

struct Member {
  const char* name;
  std::function<uint32_t()> call;  // the member's error word
  uint32_t real_error;             // what the call itself leaves
};

class CallRule : public testing::Test {
 protected:
  static uint32_t error_of(const std::function<void(uint32_t*)>& call) {
    uint32_t error = 12345;
    call(&error);
    return error;
  }
  testing_support::ScopedEnv quick_{"COBPLAT_PRINT_RETRY_WAIT", "0"};
  DeviceContext* image_ = DeviceContext::create_image(8, 8);
  DeviceContext* memory_ = DeviceContext::create_memory(image_);
  void TearDown() override {
    DeviceContext::destroy(memory_);
    DeviceContext::destroy(image_);
  }
};

// One member of each failure test. A fault point that fails the first 60
// attempts still gets the member's own answer from the 61st; one that fails
// 61 leaves error 8: so 61 attempts are made, and no more.
TEST_F(CallRule, SixtyOneAttemptsPerFailureTest) {
  std::string class_name = "RetryClass";
  int registered = 0;
  const Member members[] = {
      {"ExApi_GetStockObject",  // Z
       [&] { return error_of([](uint32_t* e) { ExApi_GetStockObject(0, e); }); }, 0},
      {"ExApi_BitBlt",  // T
       [&] { return error_of([&](uint32_t* e) { ExApi_BitBlt(image_, 0, 0, 4, 4, memory_, 0, 0, kSourceCopy, e); }); },
       0},
      {"ExApi_SetTextColor",  // M
       [&] { return error_of([](uint32_t* e) { ExApi_SetTextColor(nullptr, 0, e); }); }, 6},
      {"ExApi_StartPage",  // P
       [&] { return error_of([](uint32_t* e) { ExApi_StartPage(nullptr, e); }); }, 6},
      {"ExApi_DocumentProperties",  // N
       [&] { return error_of([](uint32_t* e) { ExApi_DocumentProperties(nullptr, nullptr, "", nullptr, nullptr, 2, e); }); },
       6},
      {"ExApi_RegOpenKeyEx",  // E: the store's status is not the error word
       [&] {
         return error_of([](uint32_t* e) {
           void* key = nullptr;
           ExApi_RegOpenKeyEx(platform_testing::kCurrentUser, "No\\Such\\Key", 0, 0, &key, e);
         });
       },
       0},
      {"ExApi_RegisterClass",  // A
       [&] {
         return error_of([&](uint32_t* e) {
           std::string name = class_name + std::to_string(registered++);
           WndClassA window_class{};
           window_class.class_name = name.c_str();
           window_class.instance = this;
           window_class.procedure = platform::ui::default_window_procedure;
           ExApi_RegisterClass(&window_class, e);
         });
       },
       0},
      {"ExApi_CreateDC",  // also waits out 2 and 122
       [&] { return error_of([](uint32_t* e) { ExApi_CreateDC("WINSPOOL", "No Such Printer", nullptr, nullptr, e); }); },
       1801},
  };
  testing_support::TempDir store;
  testing_support::ScopedEnv user("COBPLAT_REGISTRY_USER", store.path().c_str());
  testing_support::ScopedEnv printers("COBPLAT_PRINTERS", store.file("printers").c_str());
  for (const Member& member : members) {
    SCOPED_TRACE(member.name);
    const std::string point = std::string("exapi:") + member.name;
    {
      testing_support::ScopedEnv fault("COBPLAT_FAULT", (point + "=60").c_str());
      EXPECT_EQ(member.call(), member.real_error);
    }
    {
      testing_support::ScopedEnv fault("COBPLAT_FAULT", (point + "=61").c_str());
      EXPECT_EQ(member.call(), 8u);
    }
    // Any other error is returned after the first attempt.
    testing_support::ScopedEnv fault("COBPLAT_FAULT", (point + "=1/5").c_str());
    EXPECT_EQ(member.call(), 5u);
  }
}

TEST_F(CallRule, WhichErrorsAreWaitedOut) {
  auto create_dc = [](uint32_t* e) { ExApi_CreateDC("WINSPOOL", "No Such Printer", nullptr, nullptr, e); };
  auto compatible_dc = [&](uint32_t* e) {
    if (void* dc = ExApi_CreateCompatibleDC(image_, e)) ExApi_DeleteDC(dc, nullptr);
  };
  testing_support::TempDir folder;
  testing_support::ScopedEnv printers("COBPLAT_PRINTERS", folder.file("printers").c_str());
  struct Case {
    const char* fault;
    std::function<void(uint32_t*)> call;
    uint32_t error;
  } cases[] = {
      {"exapi:ExApi_CreateDC=1/2", create_dc, 1801},    // tried again
      {"exapi:ExApi_CreateDC=1/122", create_dc, 1801},  // tried again
      {"exapi:ExApi_CreateDC=1/5", create_dc, 5},
      {"exapi:ExApi_CreateCompatibleDC=1/2", compatible_dc, 2},  // not tried again
      {"exapi:ExApi_CreateCompatibleDC=1", compatible_dc, 0},
  };
  for (const Case& c : cases) {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
    EXPECT_EQ(error_of(c.call), c.error) << c.fault;
  }
}

// ResetDC asks the platform first: never tried again on Windows 98.
TEST_F(CallRule, ResetDcRetriesOnlyOnNt) {
  struct Case {
    const char* version;
    uint32_t error;
  } cases[] = {{"9x:4.10.2222", 8}, {"5.1.2600", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    testing_support::ScopedEnv version("COBPLAT_OS_VERSION", c.version);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_ResetDC=1");
    EXPECT_EQ(error_of([&](uint32_t* e) { ExApi_ResetDC(image_, nullptr, e); }), c.error)
        << (c.version ? c.version : "default");
  }
}

TEST_F(CallRule, ErrorWordIsAlwaysWritten) {
  errno = ENOENT;
  EXPECT_EQ(error_of([](uint32_t* e) { ExApi_Sleep(0, e); }), 0u);
  EXPECT_EQ(error_of([](uint32_t* e) { ExApi_GetCurrentProcessId(e); }), 0u);
  EXPECT_EQ(error_of([](uint32_t* e) { ExApi_GetStockObject(4, e); }), 0u);
  EXPECT_EQ(error_of([](uint32_t* e) { ExApi_DeleteDC(nullptr, e); }), 6u);
}

uint32_t copy_pixels(DeviceContext* target, DeviceContext* source) {
  uint32_t error = 99;
  ExApi_BitBlt(target, 0, 0, 4, 4, source, 0, 0, kSourceCopy, &error);
  return error;
}

// Whether a thread making `call` is held up while this one holds API lock
// 1: the thread goes to sleep without having finished the call.
bool held_by_the_lock(const std::function<void()>& call) {
  ExZqModLockThread(1);
  std::atomic<bool> done{false};
  std::atomic<pid_t> tid{0};
  std::thread other([&] {
    tid = static_cast<pid_t>(syscall(SYS_gettid));
    call();
    done = true;
  });
  bool sleeping = false;
  while (!done && !sleeping) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid.load()) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    sleeping = tid != 0 && close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'S';
    std::this_thread::yield();
  }
  const bool held_up = !done;
  ExZqModUnlockThread(1);
  other.join();
  return held_up && done;
}

bool bit_blt_waits_for_the_lock(DeviceContext* target, DeviceContext* source) {
  return held_by_the_lock([&] { copy_pixels(target, source); });
}

TEST_F(CallRule, LegacyPlatformSerialisesDrawing) {
  // On NT another thread copies while this one holds the lock.
  ExZqModLockThread(1);
  uint32_t error = 99;
  std::thread other([&] { error = copy_pixels(image_, memory_); });
  other.join();
  ExZqModUnlockThread(1);
  EXPECT_EQ(error, 0u);
  // The flag is process-wide and never cleared: the legacy platform in a
  // child of its own.
  const pid_t child = fork();
  if (child == 0) {
    setenv("COBPLAT_OS_VERSION", "9x:4.10.2222", 1);
    ExZqTbl* context = ExZqModOpen(&error);
    const bool waits = context != nullptr && bit_blt_waits_for_the_lock(image_, memory_);
    _exit(waits ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Which members wait out error 8: one failing attempt, then the member's
// own answer (here error 6 or 1400 for what it was handed) when it tries
// again, 8 when it does not.
TEST_F(CallRule, WhichMembersTryAgain) {
  int nothing = 0;
  void* none = &nothing;
  struct Case {
    const char* member;
    bool retries;
    std::function<void(uint32_t*)> call;
  } cases[] = {
      {"ExApi_CreateFontIndirect", true, [](uint32_t* e) { ExApi_CreateFontIndirect(nullptr, e); }},
      {"ExApi_GetTextFace", true, [](uint32_t* e) { ExApi_GetTextFace(nullptr, 0, nullptr, e); }},
      {"ExApi_ExtTextOut", true, [](uint32_t* e) { ExApi_ExtTextOut(nullptr, 0, 0, 0, nullptr, "", 0, nullptr, e); }},
      {"ExApi_GetTextMetrics", true, [](uint32_t* e) { ExApi_GetTextMetrics(nullptr, nullptr, e); }},
      {"ExApi_GetCharWidth", true, [](uint32_t* e) { ExApi_GetCharWidth(nullptr, 0, 0, nullptr, e); }},
      {"ExApi_EnumFontFamilies", false, [](uint32_t* e) { ExApi_EnumFontFamilies(nullptr, nullptr, nullptr, 0, e); }},
      {"ExApi_GetObject", true, [](uint32_t* e) { ExApi_GetObject(nullptr, 0, nullptr, e); }},
      {"ExApi_PatBlt", true, [](uint32_t* e) { ExApi_PatBlt(nullptr, 0, 0, 1, 1, 0, e); }},
      {"ExApi_StretchDIBits", true,
       [](uint32_t* e) { ExApi_StretchDIBits(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, nullptr, nullptr, 0, 0, e); }},
      {"ExApi_CloseEnhMetaFile", false, [](uint32_t* e) { ExApi_CloseEnhMetaFile(nullptr, e); }},
      {"ExApi_PlayEnhMetaFile", true, [](uint32_t* e) { ExApi_PlayEnhMetaFile(nullptr, nullptr, nullptr, e); }},
      {"ExApi_DeleteMetaFile", true, [](uint32_t* e) { ExApi_DeleteMetaFile(nullptr, e); }},
      {"ExApi_Escape", false, [](uint32_t* e) { ExApi_Escape(nullptr, 8, 0, nullptr, nullptr, e); }},
      {"ExApi_StartDoc", true, [](uint32_t* e) { ExApi_StartDoc(nullptr, nullptr, e); }},
      {"ExApi_AbortDoc", true, [](uint32_t* e) { ExApi_AbortDoc(nullptr, e); }},
      {"ExApi_RealizePalette", true, [](uint32_t* e) { ExApi_RealizePalette(nullptr, e); }},
      {"ExApi_SetStretchBltMode", true, [](uint32_t* e) { ExApi_SetStretchBltMode(nullptr, 1, e); }},
      {"ExApi_ReleaseDC", false, [](uint32_t* e) { ExApi_ReleaseDC(nullptr, nullptr, e); }},
      {"ExApi_GetDC", true, [&](uint32_t* e) { ExApi_GetDC(none, e); }},
      {"ExApi_SetWindowText", true, [&](uint32_t* e) { ExApi_SetWindowText(none, "", e); }},
      {"ExApi_EnableWindow", false, [&](uint32_t* e) { ExApi_EnableWindow(none, 1, e); }},
      {"ExApi_SetWindowPos", false, [&](uint32_t* e) { ExApi_SetWindowPos(none, nullptr, 0, 0, 0, 0, 0, e); }},
      {"ExApi_GetDlgItem", false, [&](uint32_t* e) { ExApi_GetDlgItem(none, 1, e); }},
      {"ExApi_MapViewOfFile", true, [](uint32_t* e) { ExApi_MapViewOfFile(nullptr, 4, 0, 0, 0, e); }},
      {"ExApi_CreateFileMapping", true,
       [](uint32_t* e) { ExApi_CreateFileMapping(nullptr, nullptr, 4, 0, 1, nullptr, e); }},
      {"ExApi_UnmapViewOfFile", false, [](uint32_t* e) { ExApi_UnmapViewOfFile(nullptr, e); }},
      {"ExApi_GetExitCodeProcess", true, [](uint32_t* e) { ExApi_GetExitCodeProcess(nullptr, nullptr, e); }},
      {"ExApi_FindNextFile", false, [](uint32_t* e) { ExApi_FindNextFile(nullptr, nullptr, e); }},
      {"ExApi_EnumPrintProcessorDatatypes", true,
       [](uint32_t* e) { ExApi_EnumPrintProcessorDatatypes(nullptr, nullptr, 1, nullptr, 0, nullptr, nullptr, e); }},
      {"ExApi_ScriptTextOut", true,
       [](uint32_t* e) {
         ExApi_ScriptTextOut(nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr,
                             nullptr, nullptr, e);
       }},
  };
  for (const Case& c : cases) {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", (std::string("exapi:") + c.member + "=1").c_str());
    const uint32_t error = error_of(c.call);
    if (c.retries) {
      EXPECT_NE(error, 8u) << c.member << " was not tried again";
      EXPECT_NE(error, 0u) << c.member;
    } else {
      EXPECT_EQ(error, 8u) << c.member << " was tried again";
    }
  }
}

// A member that does another member's work makes only its own attempts:
// the inner member's attempts (and so its waits, which a caller would sit
// through inside every attempt of the outer one, under its lock) are never
// made. A fault of the inner member's next 61 attempts is left whole by the
// outer call, and the inner member then meets all of it.
TEST_F(CallRule, NoMemberRetriesInsideTheAttemptsOfAnother) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&ExZqModOpen), &info), 0);
  const uint16_t glyphs[] = {36, 37};
  struct Case {
    const char* inner;
    std::function<bool()> outer;  // succeeded
    std::function<uint32_t()> inner_call;  // its error word
  } cases[] = {
      {"ExApi_CreateWindowEx",
       [&] {
         uint32_t error = 0;
         void* window = ExApi_CreateWindow("PrintDlgEx-Window", "", 0, 0, 0, 0, 0, nullptr, nullptr, info.dli_fbase,
                                           nullptr, &error);
         if (window != nullptr) ExApi_DestroyWindow(window, nullptr);
         return window != nullptr;
       },
       [&] {
         return error_of([&](uint32_t* e) {
           if (void* window = ExApi_CreateWindowEx(0, "PrintDlgEx-Window", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                                   info.dli_fbase, nullptr, e))
             ExApi_DestroyWindow(window, nullptr);
         });
       }},
      {"ExApi_ExtTextOutW",
       [&] {
         return ExApi_ScriptTextOut(image_, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, glyphs, 2, nullptr,
                                    nullptr, nullptr, nullptr, nullptr) == 0;
       },
       [&] {
         using TextOutW = int32_t (*)(void*, int32_t, int32_t, uint32_t, const platform::gdi::Rect*,
                                      const char16_t*, uint32_t, const int32_t*, uint32_t*);
         auto text_out = reinterpret_cast<TextOutW>(ExZqProbeInternalMember("ExApi_ExtTextOutW"));
         return error_of([&](uint32_t* e) { text_out(image_, 0, 0, 0, nullptr, u"AB", 2, nullptr, e); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", (std::string("exapi:") + c.inner + "=61").c_str());
    EXPECT_TRUE(c.outer());
    EXPECT_EQ(c.inner_call(), 8u);
  }
}

// The lock class of members outside the drawing calls: those locked always
// wait for a thread holding API lock 1 on any platform; the others, on
// NT, run beside it (the call ends while the lock is held).
TEST_F(CallRule, WhichMembersTakeTheLockOnNt) {
  int nothing = 0;
  void* none = &nothing;
  const std::function<void()> locked[] = {
      [] { ExApi_ReleaseDC(nullptr, nullptr, nullptr); },
      [&] { ExApi_GetDC(none, nullptr); },
      [&] { ExApi_SetWindowText(none, "", nullptr); },
      [&] { ExApi_EnableWindow(none, 1, nullptr); },
      [&] { ExApi_GetDlgItem(none, 1, nullptr); },
      [] { ExApi_MapViewOfFile(nullptr, 4, 0, 0, 0, nullptr); },
      [] { ExApi_GetExitCodeProcess(nullptr, nullptr, nullptr); },
      [] { ExApi_FindClose(nullptr, nullptr); },
      [] { ExApi_VerQueryValue(nullptr, "\\", nullptr, nullptr, nullptr); },
      [] { ExApi_GetPrivateProfileString("a", "b", "", nullptr, 0, "/nonexistent/x.ini", nullptr); },
      [] { ExApi_EnumPrintProcessorDatatypes(nullptr, nullptr, 2, nullptr, 0, nullptr, nullptr, nullptr); },
  };
  for (size_t i = 0; i < std::size(locked); ++i) EXPECT_TRUE(held_by_the_lock(locked[i])) << "locked member " << i;
  const std::function<void()> free_on_nt[] = {
      [] { ExApi_ExtTextOut(nullptr, 0, 0, 0, nullptr, "", 0, nullptr, nullptr); },
      [] { ExApi_GetTextMetrics(nullptr, nullptr, nullptr); },
      [] { ExApi_CreateFontIndirect(nullptr, nullptr); },
      [] { ExApi_PatBlt(nullptr, 0, 0, 1, 1, 0, nullptr); },
      [] { ExApi_StartDoc(nullptr, nullptr, nullptr); },
      [] { ExApi_Escape(nullptr, 8, 0, nullptr, nullptr, nullptr); },
      [] { ExApi_CloseEnhMetaFile(nullptr, nullptr); },
      [] { ExApi_EnumFontFamilies(nullptr, nullptr, nullptr, 0, nullptr); },
      [&] { ExApi_SetWindowPos(none, nullptr, 0, 0, 0, 0, 0, nullptr); },
      [] { ExApi_UnmapViewOfFile(nullptr, nullptr); },
  };
  ExZqModLockThread(1);
  for (const auto& call : free_on_nt) std::thread(call).join();
  ExZqModUnlockThread(1);
}

}  // namespace
