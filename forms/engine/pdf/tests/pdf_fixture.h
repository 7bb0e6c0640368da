// A PDF session on the stand-ins of the PDF library pair: its start file
// with a recording file in the test's folder, the device table of the
// open session, pages started and ended through the stream routing, and
// the readers of what was written (the recording, poppler's pdfinfo and
// qpdf's check).
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/aux/charwidths/charwidths.h"
#include "forms/engine/characters/char_ctl_table.h"
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "testing/local_processes.h"

namespace engine_testing {

class PdfSession : public SessionTest {
 protected:
  // Shift JIS sessions on a Japanese system: lead bytes are those of code
  // page 932, the character widths library told so.
  static void japanese_system() {
    setenv("COBPLAT_COUNTRY", "81", 1);
    setenv("COBPLAT_ANSI_CODEPAGE", "932", 1);
    charwidths::MdwCountryInfo info;
    MdwGetCountryInfo(&info);
  }
  void TearDown() override {
    if (handle_ != -1) close(handle_);
  }
  // The start file: the recording, then the given lines.
  void env(const std::string& lines = "") {
    std::ofstream(dir_.file("stream.env")) << "record=" << dir_.file("record.log") << "\n" << lines;
  }
  std::string output() const { return dir_.file("out.doc"); }
  intptr_t open_pdf(const std::string& more = "") {
    handle_ = open_plain(document_stream("PDF") + more);
    return handle_;
  }
  formengine::Ditbl* ditbl() const { return block(handle_)->ditbl; }
  // Portrait A4 pages without offsets.
  void a4_portrait() const {
    formengine::DeviceState& device = ditbl()->device;
    device.page.print_format = 1;
    device.page.paper_size = 4;
    device.origin[0][0] = device.origin[0][1] = device.origin[1][0] = device.origin[1][1] = -1;
  }
  // An open document of A4 portrait pages drawn from their corner (the
  // rendered page measures as recorded), its first page started.
  void open_at_corner() {
    ASSERT_NE(open_pdf(), -1) << status();
    a4_portrait();
    ditbl()->device.origin[0][0] = ditbl()->device.origin[0][1] = 0;
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
    Zqccm_ErrInit(&block(handle_)->own_context);
  }
  formengine::PdfDevtbl* device() const {
    return reinterpret_cast<formengine::PdfDevtbl*>(block(handle_)->device_work);
  }
  // A routine of the stream routing ("zqstm_pgctl", "zqstm_pgset").
  int32_t route(formengine::DeviceRoutine routine) {
    ZqErrCtx* ctx = &block(handle_)->own_context;
    return formengine::device_family(ditbl()).run(ctx, ditbl(), device(), routine, {});
  }
  // The character information and the write of a table (`field` its
  // text attributes), as the field layout runs them.
  int32_t write_run(formengine::CharCtlTbl* table, const void* field, uint32_t length, const char* half_name = "",
                    const char* full_name = "") {
    // The faces the field names, as the command stream sets them.
    formengine::DeviceWork& work = block(handle_)->work;
    std::snprintf(work.ank_face, sizeof work.ank_face, "%s", half_name);
    std::snprintf(work.kanji_face, sizeof work.kanji_face, "%s", full_name);
    ditbl()->char_table = table;
    formengine::DeviceArgs args;
    args.data = field;
    args.length = length;
    ZqErrCtx* ctx = &block(handle_)->own_context;
    formengine::DeviceFamily& family = formengine::device_family(ditbl());
    int32_t result = family.run(ctx, ditbl(), device(), formengine::DeviceRoutine::zqfchrspl_charinfo, args);
    if (result == 0) result = family.run(ctx, ditbl(), device(), formengine::DeviceRoutine::zqpdf_write, args);
    ditbl()->char_table = nullptr;
    return result;
  }
  void page() {
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  }
  int32_t close_pdf() {
    const int32_t result = close(handle_);
    handle_ = -1;
    return result;
  }
  // The recorded calls, one per line.
  std::vector<std::string> recorded() const {
    std::vector<std::string> lines;
    std::istringstream in(testing_support::read_file(dir_.file("record.log")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> recorded(const std::string& entry) const {
    std::vector<std::string> found;
    for (const std::string& line : recorded())
      if (line.rfind(entry + " ", 0) == 0 || line == entry) found.push_back(line);
    return found;
  }
  static std::string run(const std::string& command) { return testing_support::command_output(command + " 2>&1"); }
  static std::string qpdf_check(const std::string& file) { return run("qpdf --check '" + file + "'"); }
  static std::string pdfinfo(const std::string& file, const std::string& options = "") {
    return run("pdfinfo " + options + " '" + file + "'");
  }
  // The files of the test's folder other than the settings it made.
  std::vector<std::string> folder_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename();
      if (name != "printer.ini" && name != "stream.env" && name != "record.log" && name != "events") names.push_back(name);
    }
    return names;
  }

  intptr_t handle_ = -1;
};

}  // namespace engine_testing
