// An XLSX session on the XLSX library stand-in: its start file with a
// call record in the test's folder, pages, writes, lines and boxes through
// the stream routing, and the readers of the book (openpyxl, xlsx2csv,
// unzip).
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "forms/engine/xlsx/xlsx_device.h"
#include "testing/local_processes.h"

namespace engine_testing {

class XlsxSession : public SessionTest {
 protected:
  void TearDown() override {
    if (handle_ != -1) close(handle_);
  }
  // The start file: the call record, then the given lines.
  void env(const std::string& lines = "") {
    std::ofstream(dir_.file("stream.env")) << "record=" << dir_.file("record.log") << "\n" << lines;
  }
  std::string output() const { return dir_.file("out.doc"); }
  intptr_t open_xlsx(const std::string& stream = "XLSX") {
    if (!std::filesystem::exists(dir_.file("stream.env"))) env();
    handle_ = open_plain(document_stream(stream));
    return handle_;
  }
  formengine::Ditbl* ditbl() const { return block(handle_)->ditbl; }
  formengine::XlsxDevtbl* device() const {
    return reinterpret_cast<formengine::XlsxDevtbl*>(block(handle_)->device_work);
  }
  ZqErrCtx* ctx() const { return &block(handle_)->own_context; }
  // A routine of the stream routing with a record.
  int32_t route(formengine::DeviceRoutine routine, const void* data = nullptr, uint32_t length = 0) {
    Zqccm_ErrInit(ctx());
    formengine::DeviceArgs args;
    args.data = data;
    args.length = length;
    return formengine::device_family(ditbl()).run(ctx(), ditbl(), device(), routine, args);
  }
  std::string failure() const {
    const uint32_t code = ctx()->primary.code;
    const char status[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
    return std::string(status) + " " + std::to_string(code >> 16);
  }
  // A field write of a text (UTF-16 code units) at a position: the
  // characters of a session whose output is UCS-2 (big-endian).
  int32_t write(const std::u16string& text, int32_t x, int32_t y, const formengine::XlsxTextField& field,
                uint8_t keep_breaks = 0, const std::vector<uint32_t>& breaks = {}) {
    ditbl()->session->codes.record_out.to = formengine::kKindUnicode;
    ditbl()->session->codes.ucs2_byte_order = 0;
    std::vector<formengine::CharCtlEntry> entries(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
      entries[at].code[0] = static_cast<uint8_t>(text[at] >> 8);
      entries[at].code[1] = static_cast<uint8_t>(text[at] & 0xFF);
      entries[at].len = 2;
    }
    for (uint32_t at : breaks) entries[at].cls |= formengine::kCharLineBreak;
    formengine::CharCtlTbl table{};
    table.char_count = table.run_count = static_cast<uint32_t>(text.size());
    table.cur_x = x;
    table.cur_y = y;
    table.keep_breaks = keep_breaks;
    table.entries = entries.data();
    ditbl()->char_table = &table;
    const int32_t result = route(formengine::DeviceRoutine::zqfwr_stmwrt, &field, sizeof field);
    ditbl()->char_table = nullptr;
    return result;
  }
  static formengine::XlsxTextField field(uint32_t size = 105, uint8_t emphasis = 0) {
    formengine::XlsxTextField field{};
    field.format_flags = 0x02;
    field.class_word = 1;
    field.full.size = field.half.size = size;
    field.full.emphasis = field.half.emphasis = emphasis;
    field.item.item_class = 3;
    return field;
  }
  int32_t close_xlsx() {
    const int32_t result = close(handle_);
    handle_ = -1;
    return result;
  }
  std::vector<std::string> recorded(const std::string& entry) const {
    std::vector<std::string> found;
    std::istringstream in(testing_support::read_file(dir_.file("record.log")));
    for (std::string line; std::getline(in, line);)
      if (line.rfind(entry + " ", 0) == 0 || line == entry) found.push_back(line);
    return found;
  }
  static std::string run(const std::string& command) { return testing_support::command_output(command + " 2>&1"); }
  // What a python3 script prints about the book `wb` (openpyxl).
  std::string read_book(const std::string& script) const {
    const std::string path = dir_.file("read.py");
    std::ofstream(path) << "import openpyxl\nwb = openpyxl.load_workbook(open('" << output() << "', 'rb'))\n" << script;
    return run("/usr/bin/python3 '" + path + "'");
  }
  // The files of the test's folder other than the settings it made.
  std::vector<std::string> folder_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename();
      if (name != "printer.ini" && name != "stream.env" && name != "record.log" && name != "read.py" &&
          name != "events")
        names.push_back(name);
    }
    return names;
  }

  intptr_t handle_ = -1;
};

}  // namespace engine_testing
