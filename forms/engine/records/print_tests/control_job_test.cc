// Control records of a job through printapi into a PDF: the paper and
// orientation of the following pages (pdfinfo), a bookmark as the
// document's outline and an overlay on every page as one form object
// (qpdf --json).
#include "forms/engine/records/print_tests/print_job_fixture.h"
#include "forms/overlay/tests/overlay_elements.h"

namespace {

using print_testing::PrintJob;

class ControlJob : public PrintJob {
 protected:
  // Puts the two-character argument at offset 22 of the shared control block before the record is
  // written. Records without an argument pass two blanks, so that PAGE does not carry the "A3" of
  // the PAPR before it.
  int32_t control(intptr_t job, const char* word, const char* argument, const std::string& data = "") {
    std::memcpy(forms::control_field(ctl_, 22), argument, 2);
    return write(job, "CT", "", word, data);
  }
};

TEST_F(ControlJob, PageSettingsBookmarksAndOverlays) {
  using namespace overlay_elements;
  std::filesystem::create_directories(dir_.file("overlays"));
  overlay_fixture::write_file(dir_.file("overlays/BOX.OVD"), overlay_of(0, rect(1440, 1440, 5760, 2880)));
  const intptr_t job =
      ZelpOpen(&open_, &ctl_, info("job.pdf", "OVLPDIR " + dir_.file("overlays") + "\nOVLPNAME BOX.OVD\n").c_str(),
               nullptr);
  ASSERT_NE(job, -1) << status();
  // The title follows 20 leading bytes, and byte 18 holds its length, 7 for "Invoice".
  std::string mark(20, '\0');
  mark[8] = 'B';
  mark[9] = 'A';
  mark[18] = 7;
  ASSERT_EQ(control(job, "BKMK", "  ", mark + "Invoice"), 0) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "INVOICE"), 0) << status();
  // Page 1 already has its text, so the new paper shows only from the page that PAGE starts: page
  // 1 stays 595.27 x 841.88, page 2 is A3.
  ASSERT_EQ(control(job, "PAPR", "A3"), 0) << status();
  ASSERT_EQ(control(job, "PAGE", "  "), 0) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "SUMMARY"), 0) << status();
  // Only the orientation changes here. The A3 set earlier stays in force, so page 3 has page 2's
  // sides swapped, 1190.55 x 841.88.
  ASSERT_EQ(control(job, "FTYP", "LA"), 0) << status();
  ASSERT_EQ(control(job, "PAGE", "  "), 0) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "THANKS."), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string info = run("pdfinfo -f 1 -l 3 '" + dir_.file("job.pdf") + "'");
  EXPECT_NE(info.find("Page    1 size:  595.27 x 841.88"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  841.88 x 1190.55 pts (A3)"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  1190.55 x 841.88"), std::string::npos) << info;
  // Prints title and 1-based target page, which ties the bookmark to the page written after it.
  const std::string outline = run("qpdf --json '" + dir_.file("job.pdf") +
                                  "' | python3 -c \"import json,sys; j=json.load(sys.stdin); "
                                  "print([(o['title'], o['destpageposfrom1']) for o in j['outlines']])\"");
  EXPECT_EQ(outline, "[('Invoice', 1)]\n");
  const std::string json = run("qpdf --json '" + dir_.file("job.pdf") + "'");
  int forms = 0;
  // A copy of the overlay per page would count 3. Stepping at past each match keeps find from
  // returning it again.
  for (size_t at = 0; (at = json.find("\"/Subtype\": \"/Form\"", at)) != std::string::npos; ++at) ++forms;
  EXPECT_EQ(forms, 1) << "the overlay of the three pages";
}

}  // namespace
