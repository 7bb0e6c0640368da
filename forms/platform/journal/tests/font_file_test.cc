// Font file items, decoded with Python's struct.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/job_logs.h"
#include "platform/gdi/device_context.h"
#include "testing/scoped_env.h"

namespace {

// Reads FNT-000.TMP back through an independent parser, so the byte layout is checked by something
// other than the code that wrote it.
class FontFile : public journal_testing::JobLogs {
 protected:
  // The items as Python's struct reads them, one a line: tag, length, and
  // the data as text (tags 1 and 2 and 5) or as numbers (tags 3 and 4).
  std::string items() {
    // Called for its closing of the table's files: buffered records must be on disk before Python
    // opens the file. The returned bytes are not used.
    bytes_of("FNT-000.TMP");
    // '<BI' is little-endian without padding, so an item header takes 5 bytes and the data starts
    // at i+5. For tag 1 only the first 8 bytes and whether the 64-bit value at offset 24 is
    // non-zero are printed, as that value differs from run to run.
    const std::string script =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read();i=0\n"
        "while i<len(b):\n"
        " t,n=struct.unpack_from('<BI',b,i); d=b[i+5:i+5+n]; i+=5+n\n"
        " if t==1: print(t,n,d[:8].decode(),struct.unpack_from('<QQ',d,24)[0]!=0)\n"
        " elif t==3: print(t,n,struct.unpack_from('<11i9B3x',d)[:3])\n"
        " elif t==4: print(t,n,struct.unpack('<4I',d))\n"
        " else: print(t,n,repr(d.decode('latin-1')))\n";
    // Passing the script in a variable keeps its quotes and newlines out of the shell's parsing.
    testing_support::ScopedEnv text("SCRIPT", script.c_str());
    return testing_support::command_output("python3 -c \"$SCRIPT\" '" + folder_.file("FNT-000.TMP") + "'");
  }
};

TEST_F(FontFile, FontRecordWithMetricsAndFace) {
  uint32_t error = 0;
  platform::gdi::DeviceContext* image = platform::gdi::DeviceContext::create_image(8, 8);
  void* dc = ExApi_CreateCompatibleDC(image, &error);
  ASSERT_NE(dc, nullptr);
  LogFontA font{};
  font.height = -20;
  std::strcpy(font.face_name, "DejaVu Sans");
  void* handle = ExApi_CreateFontIndirect(&font, &error);
  ExApi_SelectObject(dc, handle, &error);
  TextMetricA metrics{};
  ASSERT_NE(ExApi_GetTextMetrics(dc, &metrics, &error), 0);
  char face[33] = {};
  ExApi_GetTextFace(dc, 32, face, &error);

  ZqLogFontRecord record{};
  std::memcpy(record.engine_head, "ENGINE01", 8);
  record.text = "ABC";
  record.dc = dc;
  EXPECT_EQ(ZqLog_FontFileWriteFont(table_, &record), 0);
  // An empty text still gives a tag 2 item, of length 0, and the second record is appended to the
  // first.
  record.text = "";
  EXPECT_EQ(ZqLog_FontFileWriteFont(table_, &record), 0);
  // 56 is eleven 4-byte integers, nine bytes and three bytes of padding: 44 + 9 + 3.
  const std::string metric_line = "3 56 (" + std::to_string(metrics.height) + ", " + std::to_string(metrics.ascent) +
                                  ", " + std::to_string(metrics.descent) + ")\n";
  const std::string face_line = "2 " + std::to_string(std::strlen(face)) + " '" + face + "'\n";
  EXPECT_EQ(items(), "1 48 ENGINE01 True\n2 3 'ABC'\n" + metric_line + face_line + "1 48 ENGINE01 True\n2 0 ''\n" +
                         metric_line + face_line);
  // Each record has four 5-byte headers, 48 and 56 bytes of fixed data, the text and the face
  // name: 20 + 104 = 124, plus 3 for "ABC". The second record has no text, hence the 3 taken off.
  EXPECT_EQ(std::filesystem::file_size(folder_.file("FNT-000.TMP")), 2 * (124 + 3 + std::strlen(face)) - 3);
  // The context goes first, because the font is still selected into it.
  ExApi_DeleteDC(dc, &error);
  ExApi_DeleteObject(handle, &error);
  ExApi_DeleteDC(image, &error);
}

TEST_F(FontFile, TextRecords) {
  // The third number is the text's length: 5 cuts "Hello world" to "Hello", and no terminator is
  // stored.
  ZqLogFontTextRecord record{7, 9, 5, "Hello world"};
  ZqLogFnt_FileWrite_Text(table_, &record);
  EXPECT_EQ(items(), "4 16 (7, 9, 5, 0)\n5 5 'Hello'\n");
}

TEST_F(FontFile, UnopenableFileGivesZeroAndNothing) {
  // Folders cannot be made under /proc, even by the superuser, so the open must fail.
  std::strcpy(table_->folder, "/proc/no-such-folder");
  ZqLogFontRecord record{};
  record.text = "A";
  EXPECT_EQ(ZqLog_FontFileWriteFont(table_, &record), 0);
  ZqLogFontTextRecord text{1, 2, 1, "A"};
  EXPECT_EQ(ZqLogFnt_FileWrite_Text(table_, &text), 0);
  EXPECT_EQ(table_->streams[kLogFont - 1], nullptr);
}

}  // namespace
