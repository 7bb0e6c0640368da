// FU0FLERR and FU0FLMES: result codes to error numbers, error numbers to
// messages, as tables of cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/tools/filetools.h"

namespace {

struct MappingCase {
  uint32_t code;
  int32_t selector;
  uint8_t open_mode;
  int32_t result;
  uint32_t error;
  uint8_t key;      // errorKeyNumber afterwards (starts at 9)
  uint32_t system;  // systemError afterwards (starts at 0)
  uint8_t state;    // openState afterwards (starts at 1)
};

TEST(ResultMapping, TablesThenClassBytes) {
  const MappingCase cases[] = {
      // Table 0: a hit clears the key number.
      {0x0035, 0, 0, 0, 5, 0, 0, 1},
      {0x5039, 0, 0, 0, 38, 0, 0, 1},
      {0x0693, 0, 0, 0, 40, 0, 0, 1},
      {0x6394, 0, 0, 0, 64, 0, 0, 1},
      {0x0298, 0, 0, 0, 262, 0, 0, 1},
      {0x0024, 0, 0, 0, 1, 0, 0, 1},  // no end mark for OPEN and CLOSE
      // Table 1: error 1 marks the end.
      {0x0010, 1, 0, 0, 259, 9, 0, 1},
      {0x0034, 1, 0, 0, 1, 9, 0, 3},
      {0x0697, 1, 0, 0, 258, 9, 0, 1},
      {0x0099, 1, 0, 0, 257, 9, 0, 1},
      {0x0744, 1, 0, 0, 273, 9, 0, 1},
      // Class bytes: 0x24 and 0x34 with other details.
      {0x0524, 1, 0, 0, 1, 9, 0, 3},
      {0x0534, 0, 0, 0, 1, 9, 0, 1},
      // System failures by the third byte, else error 3 with the detail.
      {0x010130, 0, 0, 0, 6, 9, 0, 1},
      {0x030030, 1, 0, 0, 5, 9, 0, 1},
      {0x080030, 1, 0, 0, 2, 9, 0, 1},
      {0x240030, 1, 0, 0, 17, 9, 0, 1},
      {0x200030, 0, 0, 0, 3, 9, 32, 1},
      {0x01040030, 0, 0, 0, 3, 9, 4, 1},  // a fourth byte: the third is the detail
      // Rights by open mode.
      {0x0737, 0, kOpenInput, 0, 18, 9, 0, 1},
      {0x0790, 1, kOpenExtend, 0, 19, 9, 0, 1},
      {0x0737, 0, kOpenInputOutput | kOpenShared, 0, 20, 9, 0, 1},
      {0x0637, 0, kOpenInput, -1, 0, 9, 0, 1},
      // Key errors name the key.
      {0x3539, 1, 0, 0, 36, 5, 0, 1},
      {0x4F94, 1, 0, 0, 56, 15, 0, 1},
      {0x5294, 0, 0, 0, 57, 2, 0, 1},
      {0x6539, 0, 0, -1, 0, 5, 0, 1},
      {0x1198, 1, 0, 0, 4, 9, 0, 1},
      {0x0055, 1, 0, -1, 0, 9, 0, 1},
      {0x0023, 0, 0, -1, 0, 9, 0, 1},  // a record code is not an OPEN's
  };
  for (const MappingCase& c : cases) {
    UtilityFileBlock file{};
    file.errorKeyNumber = 9;
    file.openState = kStateOpen;
    file.openMode = c.open_mode;
    SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code << " table " << c.selector);
    EXPECT_EQ(FU0FLERR(nullptr, &file, c.code, c.selector), c.result);
    EXPECT_EQ(file.errorNumber, c.error);
    EXPECT_EQ(file.errorKeyNumber, c.key);
    EXPECT_EQ(file.systemError, c.system);
    EXPECT_EQ(file.openState, c.state);
  }
}

struct MessageCase {
  uint32_t error;
  uint8_t key;
  uint32_t system;
  const char* shown;
};

TEST(ResultMessages, NumbersInsertsAndKeys) {
  const MessageCase cases[] = {
      {1, 0, 0, "/d/f.dat: file error 1.\n"},
      {3, 0, 32, "/d/f.dat: the system reported error 32.\n"},
      {9, 0, 0, "/d/f.dat: file error 9.\n"},
      {20, 0, 0, "/d/f.dat: file error 20.\n"},
      {21, 0, 0, "/d/f.dat: file error 21.\n"},
      {41, 0, 0, "/d/f.dat: file error 41.\n"},
      {36, 0, 0, "/d/f.dat: file error 36 on the prime key.\n"},
      {37, 3, 0, "/d/f.dat: file error 37 on alternate key 3.\n"},
      {57, 15, 0, "/d/f.dat: file error 57 on an alternate key.\n"},
      {56, 14, 0, "/d/f.dat: file error 56 on alternate key 14.\n"},
      {64, 0, 0, "/d/f.dat: file error 64.\n"},
      {65, 0, 0, "/d/f.dat: file error 65.\n"},
      {66, 0, 0, "/d/f.dat: file error 66.\n"},
      {257, 0, 0, "/d/f.dat: file error 257.\n"},
      {265, 0, 0, "/d/f.dat: file error 265.\n"},
      {274, 0, 0, "/d/f.dat: file error 274.\n"},
      {0x10502, 0, 0, "/d/f.dat: file error 39.\n"},
      {0x10504, 0, 5, "/d/f.dat: the system reported error 5.\n"},
      {0x10605, 0, 6, "/d/f.dat: the system reported error 6.\n"},
      {0x10606, 0, 0, "/d/f.dat is not an indexed file, or its header is damaged.\n"},
      {0x10614, 0, 0, "/d/f.dat: the key information of the indexed file is damaged.\n"},
      // Numbers outside every range show the number itself.
      {0, 0, 0, "The utility failed: internal error 0x00000000.\n"},
      {10, 0, 0, "The utility failed: internal error 0x0000000a.\n"},
      {0x10501, 0, 0, "The utility failed: internal error 0x00010501.\n"},
      {0x10601, 0, 0, "The utility failed: internal error 0x00010601.\n"},
      {0x80000406, 0, 0, "The utility failed: internal error 0x80000406.\n"},
  };
  UtilityContext context{};
  for (const MessageCase& c : cases) {
    UtilityFileBlock file{};
    std::strcpy(file.fileName, "/d/f.dat");
    file.errorNumber = c.error;
    file.errorKeyNumber = c.key;
    file.systemError = c.system;
    testing::internal::CaptureStderr();
    EXPECT_EQ(FU0FLMES(&context, &file), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown) << std::hex << c.error;
  }
}

}  // namespace
