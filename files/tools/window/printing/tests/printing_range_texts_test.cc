// The texts of the range dialogs checked and turned into the print job's
// numbers and key areas, with the messages that refuse bad ones.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "files/tools/window/printing/print_job.h"
#include "files/tools/window/printing/range_texts.h"
#include "files/tools/window/program/program_state.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using filetoolwin::kRangeKeyLimit;
using filetoolwin::kRangeTextSize;

// Checks how typed texts become record numbers and key bytes, and which message refuses a bad one.
// Each test sets the code set or key table in the shared context and file block, calls an accept
// function on the job that points to them, and then reads the result and the message file. The
// members are declared in the order they need each other: the folder gives the file name, which
// the environment setting uses, and the job goes away before the blocks it points to.
class PrintingRangeTexts : public testing::Test {
 protected:
  PrintingRangeTexts() {
    context_.messageBoxFlag = 1;
    job_->context = &context_;
    job_->file = &file_;
  }
  // Deletes the file after reading it, so each call returns just the messages shown since the
  // previous one, and an empty text when there were none.
  std::string boxes() {
    std::string shown = testing_support::read_file(box_file_);
    std::remove(box_file_.c_str());
    return shown;
  }
  // Stops at the first two adjacent zero bytes, because a single zero may be half of a national
  // unit. A last unit of 41 00 before the terminator would lose its zero byte here, so the
  // national checks compare fixed slices of the area instead.
  std::string area_bytes(const char* area) {
    size_t length = 0;
    while (length + 1 < kRangeTextSize && (area[length] != 0 || area[length + 1] != 0)) ++length;
    return std::string(area, length);
  }

  testing_support::TempDir folder_;
  std::string box_file_ = folder_.path().string() + "/boxes.txt";
  testing_support::ScopedEnv box_setting_{"COBPLAT_MSGBOX_FILE", box_file_.c_str()};
  testing_support::ScopedEnv language_{"LANG", "C"};
  UtilityContext context_{};
  UtilityFileBlock file_{};
  std::unique_ptr<filetoolwin::PrintJob> job_ = std::make_unique<filetoolwin::PrintJob>();
  char area_[kRangeTextSize] = {};
};

TEST_F(PrintingRangeTexts, RecordNumbersTakeDefaultsAndRefuseBadTextsWithTheFieldsCaption) {
  // Empty fields mean start 1 and 2147483647 for both end and count. Typed numbers may use the
  // full unsigned 32 bits, so 4294967295 passes and 4294967296 is refused. The numbers in the
  // refused rows are not compared.
  struct Case {
    const char* start;
    const char* end;
    const char* count;
    const char* refused;  // the caption in message 1003, or null
    uint32_t start_number, end_number, count_number;
  } cases[] = {
      {"", "", "", nullptr, 1, 2147483647, 2147483647},
      {"3", "7", "2", nullptr, 3, 7, 2},
      {"4294967295", "4294967295", "1", nullptr, 4294967295u, 4294967295u, 1},
      {"0", "", "", "start record number", 0, 0, 0},
      {"x1", "", "", "start record number", 0, 0, 0},
      {"4294967296", "", "", "start record number", 0, 0, 0},
      {"-1", "", "", "start record number", 0, 0, 0},
      {"5", "4", "", "end record number", 0, 0, 0},
      {"5", "0", "", "end record number", 0, 0, 0},
      {"5", "12345678901", "", "end record number", 0, 0, 0},
      {"1", "2", "0", "number of records to print", 0, 0, 0},
      {"1", "2", "1e3", "number of records to print", 0, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t result = filetoolwin::accept_record_numbers(job_.get(), c.start, c.end, c.count);
    // Read for accepted cases too, so that no message is left over for the next case.
    std::string shown = boxes();
    if (c.refused == nullptr) {
      EXPECT_EQ(result, 0) << c.start << "/" << c.end << "/" << c.count << ": " << shown;
      EXPECT_EQ(job_->startNumber, c.start_number);
      EXPECT_EQ(job_->endNumber, c.end_number);
      EXPECT_EQ(job_->count, c.count_number);
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_EQ(result, -1) << c.start << "/" << c.end << "/" << c.count;
      // Message 1003 names the field's caption.
      EXPECT_NE(shown.find(c.refused), std::string::npos) << shown;
      // The first box's title stands at position 0, so a match from position 1 on would be a
      // second box.
      EXPECT_EQ(shown.find("COBOL FILE UTILITY|", 1), std::string::npos) << "one message: " << shown;
    }
  }
}

TEST_F(PrintingRangeTexts, ShiftJisKeysAreStoredAsTypedAndCutToWholeCharacters) {
  context_.codeSet = 1;
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), u"KEY ｱ", false, {}, area_), 0);
  EXPECT_EQ(area_bytes(area_), "KEY \xB1");
  // 1,023 letters and a double-byte character: the character does not fit
  // whole, so the key keeps the letters only.
  std::u16string typed(1023, u'a');
  // The character takes two bytes in Shift-JIS, which would make 1,025 bytes against a limit of
  // 1,024.
  typed += u'漢';
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), typed, false, {}, area_), 0);
  EXPECT_EQ(area_bytes(area_), std::string(1023, 'a'));
  // A zero here shows that the first half of the character was not left behind.
  EXPECT_EQ(area_[1023], 0);
}

TEST_F(PrintingRangeTexts, UnicodeKeysAreUtf8OrNationalUnitsInTheFilesByteOrder) {
  context_.codeSet = kCodeSetUnicode;
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), u"Aé漢", false, {}, area_), 0);
  EXPECT_EQ(area_bytes(area_), "A\xC3\xA9\xE6\xBC\xA2");
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), u"A漢", true, {}, area_), 0);
  // The character is U+6F22, stored as 22 6F in little-endian order and 6F 22 in big-endian order.
  // The last two bytes compared are the terminator.
  EXPECT_EQ(std::string(area_, 6), std::string("A\0\x22\x6F\0\0", 6));
  context_.unicodeBigEndian = 1;
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), u"A漢", true, {}, area_), 0);
  EXPECT_EQ(std::string(area_, 6), std::string("\0A\x6F\x22\0\0", 6));
  // 512 units fill the key; the rest of 1,024 typed characters is dropped.
  context_.unicodeBigEndian = 0;
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), std::u16string(1024, u'N'), true, {}, area_), 0);
  // The 512th unit occupies bytes 1022 and 1023, so its low byte is found here and the terminator
  // starts right after it.
  EXPECT_EQ(area_[kRangeKeyLimit - 2], 'N');
  EXPECT_EQ(area_[kRangeKeyLimit], 0);
  EXPECT_EQ(area_[kRangeKeyLimit + 1], 0);
}

// A UTF-8 key of exactly 1,024 bytes fits with its two zero bytes; one
// more byte is refused rather than cutting off the terminator.
TEST_F(PrintingRangeTexts, Utf8KeysBeyond1024BytesAreRefused) {
  context_.codeSet = kCodeSetUnicode;
  // Each of these characters takes 3 bytes in UTF-8, so 341 of them make 1,023 and the letter
  // added next brings the key to 1,024.
  std::u16string fits(341, u'漢');  // 1,023 bytes
  fits += u'a';
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), fits, false, {}, area_), 0);
  EXPECT_EQ(area_bytes(area_).size(), 1024u);
  EXPECT_EQ(area_[1024], 0);
  EXPECT_EQ(area_[1025], 0);
  fits += u'b';
  EXPECT_EQ(filetoolwin::accept_key_text(job_.get(), fits, false, {}, area_), -1);
  EXPECT_NE(boxes().find("The code conversion failed (0x007A)."), std::string::npos);
  // The refused text leaves the area reading as empty, although the accepted key was in it before
  // the call.
  EXPECT_EQ(area_bytes(area_), "");
}

TEST_F(PrintingRangeTexts, EbcdicKeysGoThroughTheConversionLibraryWithoutShiftCodes) {
  filetoolwin::bind_conversion_libraries();
  filetoolwin::KeyConversion conversion = filetoolwin::key_conversion(filetoolwin::program_state().conversion);
  // Stops the test here if no library was bound, since the checks below need a working conversion.
  ASSERT_NE(conversion.open, nullptr);
  context_.codeSet = 3;
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), u"AZ09", false, conversion, area_), 0);
  EXPECT_EQ(area_bytes(area_), "\xC1\xE9\xF0\xF9");
  // A double-byte character comes between shift codes, which the key drops.
  context_.codeSet = 2;
  ASSERT_EQ(filetoolwin::accept_key_text(job_.get(), u"A漢", false, conversion, area_), 0);
  std::string kanji = area_bytes(area_);
  // One byte for the letter and two for the double-byte character; with the shift codes there
  // would be five.
  EXPECT_EQ(kanji.size(), 3u);
  EXPECT_EQ(kanji[0], '\xC1');
  EXPECT_EQ(kanji.find_first_of("\x28\x29"), std::string::npos);
  // A failing open is reported with its result and leaves the dialog open.
  filetoolwin::KeyConversion failing = conversion;
  // Only the open function is replaced in the copy, so the result 0x12 must reach the message,
  // where it is shown with four digits.
  failing.open = [](int32_t, int32_t) { return 0x12; };
  EXPECT_EQ(filetoolwin::accept_key_text(job_.get(), u"A", false, failing, area_), -1);
  EXPECT_NE(boxes().find("The code conversion failed (0x0012)."), std::string::npos);
  // No library bound: refused the same way, never called through null.
  EXPECT_EQ(filetoolwin::accept_key_text(job_.get(), u"A", false, {}, area_), -1);
  // The earlier message was removed when it was read, so this one comes from the call without a
  // library.
  EXPECT_NE(boxes().find("The code conversion failed"), std::string::npos);
  filetoolwin::release_conversion_libraries();
}

TEST_F(PrintingRangeTexts, KeysLongerThanTheKeyOfReferenceAreRefusedWithTheFieldsCaption) {
  // Key 0: two parts of 3 and 2 bytes; key 1: one part of 2 bytes.
  file_.organization = kFileIndexed;
  // The parts of a key add up: key 0 takes 3 + 2 = 5 bytes, so ABCDE fits and ABCDEF is refused,
  // while key 1 takes 2 bytes and already refuses ABC.
  file_.keyPartCount = 3;
  file_.partKeyNumber[0] = 0;
  file_.keyParts[0] = {3, 0x20, 0, 0};
  file_.partKeyNumber[1] = 0;
  file_.keyParts[1] = {2, 0, 8, 0};
  file_.partKeyNumber[2] = 1;
  file_.keyParts[2] = {2, 0, 4, 0};
  struct Case {
    int32_t key;
    const char* start;
    const char* end;
    const char* refused;  // the caption in message 1003, or null
  } cases[] = {
      {0, "ABCDE", "ABCDE", nullptr},
      {0, "", "A", nullptr},
      {0, "ABCDEF", "", "Start key value"},
      {0, "AB", "ABCDEF", "End key value"},
      {1, "AB", "XY", nullptr},
      {1, "ABC", "", "Start key value"},
  };
  for (const Case& c : cases) {
    // The same text can pass or fail depending on this number, which selects the parts whose
    // lengths are added.
    job_->keyOfReference = c.key;
    // The copies below bring no terminator. Without clearing, the end text A of the second case
    // would still read as ABCDE from the first.
    std::memset(job_->startText, 0, kRangeTextSize);
    std::memset(job_->endText, 0, kRangeTextSize);
    std::memcpy(job_->startText, c.start, std::strlen(c.start));
    std::memcpy(job_->endText, c.end, std::strlen(c.end));
    int32_t result = filetoolwin::accept_key_lengths(job_.get());
    std::string shown = boxes();
    if (c.refused == nullptr) {
      EXPECT_EQ(result, 0) << c.start << "/" << c.end << ": " << shown;
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_EQ(result, -1) << c.start << "/" << c.end;
      EXPECT_NE(shown.find(c.refused), std::string::npos) << shown;
    }
  }
}

}  // namespace
