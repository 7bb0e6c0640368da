// GDI print WRITE tests: a program that opens a print file on a test
// printer, writes records with their advancing phrases and closes it; the
// jobs stay in a spool folder of the test (or reach the printer) and are
// read back as PDF.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "print/files/gdi/write/gdi_write.h"
#include "print/files/gdi/tests/gdi_test_fixture.h"
#include "print/files/gdi/tests/pdf_reading.h"

namespace gdi_testing {

// The advancing byte of a WRITE.
inline constexpr uint8_t kAfter = 0x00;
inline constexpr uint8_t kBefore = 0x08;
inline constexpr uint8_t kLines = 0;        // ADVANCING n LINES
inline constexpr uint8_t kChannel = 1;      // ADVANCING channel
inline constexpr uint8_t kPaperToChannel1 = 5;  // the paper alone skips to channel 1; no line is drawn
inline constexpr uint8_t kOneLine = 2;
inline constexpr uint8_t kControl = 0x10;
inline constexpr uint8_t kNoOutput = 0x20;
inline constexpr uint8_t kPositioning = 0x30;

class GdiWriteTest : public GdiPrintTest {
 protected:
  void SetUp() override {
    GdiPrintTest::SetUp();
    spool_ = folder_.file("spool");
    spool_env_ = std::make_unique<testing_support::ScopedEnv>("COBPLAT_SPOOL_FOLDER", spool_.c_str());
  }

  // A print file on the printer Alpha, opened: false when the test printers
  // or the PDF tools are missing.
  bool open_on_alpha(PrintFile& file, uint32_t maximum = 200) {
    file.compiled.description.maximum_record = maximum;
    set_up(file);
    return open_output(file) == 0;
  }

  // One WRITE as compiled code makes it: the record into the record area,
  // its length, the advancing byte and count (or channel).
  void* write(PrintFile& file, std::string_view record, uint8_t advancing, uint16_t count = 1) {
    FileControlBlock* b = file.block();
    write_prepare(b, record, advancing);
    std::memcpy(&b->start_key_length, &count, sizeof count);
    return QTR5PGDI_ywrotsqa(&area_, b);
  }
  void* skip_to_channel(PrintFile& file, std::string_view record, uint8_t channel, uint8_t flags = kAfter) {
    FileControlBlock* b = file.block();
    write_prepare(b, record, static_cast<uint8_t>(flags | kChannel));
    b->start_key_length = 0;
    b->key_of_reference = channel;
    return QTR5PGDI_ywrotsqa(&area_, b);
  }

  std::vector<std::string> spooled() const { return pdf_files(spool_); }
  // The only document of the spool folder.
  std::string document() const {
    auto files = spooled();
    return files.size() == 1 ? files[0] : std::string();
  }

  std::string spool_;

 private:
  static void write_prepare(FileControlBlock* b, std::string_view record, uint8_t advancing) {
    std::memcpy(b->record_area, record.data(), record.size());
    b->record_length = static_cast<int32_t>(record.size());
    b->statement_code = FILE_WRITE;
    b->phrase_flags = advancing;
  }
  std::unique_ptr<testing_support::ScopedEnv> spool_env_;
};

#define NEED_PRINTERS_AND_PDF_TOOLS()                                                      \
  NEED_PRINTERS();                                                                         \
  if (!pdf_tools_present()) GTEST_SKIP() << "needs poppler-utils and qpdf";               \
  static_assert(true)

}  // namespace gdi_testing
