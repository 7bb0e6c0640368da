/*
 * Loads the library by name as a caller would and looks up its entries, so a renamed or dropped
 * export fails here rather than at a caller's binding. The one handle serves every lookup and is
 * released last.
 */
#include <gtest/gtest.h>

#include "platform/os/libraries/dynamic_library.h"

namespace filekeeper {
namespace {

// Callers bind the library's entries by name when they load it; the logging
// wrappers are asked for under their decorated names.
TEST(ExportsTest, TheLibraryExportsItsEntriesByName) {
  platform::os::LibraryHandle library = platform::os::load_library("filekeeper");
  ASSERT_NE(library, nullptr) << platform::os::last_library_error();
  // In a decorated stdcall name the number after @ is the size of the arguments in bytes:
  // _Karnell_CreateFile@28 takes seven of four bytes each. Changing a wrapper's parameters
  // therefore changes the name callers must ask for.
  for (const char* name :
       {"FileManager", "FileManagerReadInSequence", "FileManagerReadByKey", "FileManagerWriteInSequence",
        "FileManagerWriteByKey", "FileManagerRewrite", "FileManagerDelete",
        "InitFileManager", "TermFileManager", "ForceTermFileManager", "SetSeparator", "SetPoolSize", "SetSessionPoolSize",
        "SetCheckpointInterval",
        "GetExclTableOffset", "LockMuObject", "UnlockMuObject", "GetFileHandleByCOBFS", "AppStrParm", "BldFlagParm",
        "BldNumParm", "BldParmOvhd", "BldErrOrInfoParm", "BldStrParm", "DelStrParm", "FetMsgLen", "InitMsgScan",
        "InitReqMsgBuild", "InitRespMsgBuild", "ScanParmType", "ScanErrOrInfoCode", "TruncStrParm",
        "SysSetTermination", "SysResetTermination", "SysTestTermination", "_Karnell_CreateFile@28",
        "_Karnell_CloseHandle@4", "_Karnell_ReadFile@20", "_Karnell_WriteFile@20", "_Karnell_LockFile@20",
        "_Karnell_UnlockFile@20", "_Karnell_SetFilePointer@16", "_Karnell_LockFileEx@24",
        "_Karnell_UnlockFileEx@20", "_Karnell_FlushFileBuffers@4"}) {
    // EXPECT lets the loop go on, so one run names each missing entry.
    EXPECT_NE(platform::os::find_symbol(library, name), nullptr) << name;
  }
  EXPECT_EQ(platform::os::find_symbol(library, "ALLOCATE_MEMORY"), nullptr);  // internal
  // The call below runs code inside the library, so it has to come before free_library.
  auto get_offset = platform::os::find_entry<uint64_t (*)()>(library, "GetExclTableOffset");
  EXPECT_EQ(get_offset(), 0x7FFFEFFEu);
  EXPECT_TRUE(platform::os::free_library(library));
}

}  // namespace
}  // namespace filekeeper
