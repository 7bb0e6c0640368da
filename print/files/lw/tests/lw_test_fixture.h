// Tests of the print-stream driver: compiled programs open, write and close
// LW streams through the hub, the text print driver and its slots, with
// the real print-stream driver in slot 78 and the print-stream library's
// stand-in (outside/lwprintlib) beside the test program. The stand-in logs
// every call and list to a file, which the tests read back.
#pragma once

#include <dlfcn.h>

#include <map>
#include <sstream>

#include "print/files/lw/print_stream.h"
#include "print/files/text/tests/text_test_fixture.h"

namespace lw_testing {

using namespace text_testing;

// One logged call: the entry and its fields.
struct LoggedCall {
  std::string entry;
  std::map<std::string, std::string> fields;
  // A field logged in hexadecimal, as bytes.
  std::string bytes(const std::string& name) const {
    auto found = fields.find(name);
    std::string out;
    if (found == fields.end()) return out;
    for (size_t i = 0; i + 1 < found->second.size(); i += 2) {
      out += static_cast<char>(std::stoi(found->second.substr(i, 2), nullptr, 16));
    }
    return out;
  }
  int number(const std::string& name) const { return std::stoi(fields.at(name)); }
};

inline std::vector<LoggedCall> read_log(const std::string& path) {
  std::vector<LoggedCall> calls;
  std::istringstream lines(read_file(path));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    LoggedCall call;
    words >> call.entry;
    for (std::string word; words >> word;) {
      size_t equal = word.find('=');
      call.fields[word.substr(0, equal)] = word.substr(equal + 1);
    }
    calls.push_back(call);
  }
  return calls;
}

// The entries in the order they were called.
inline std::string entries(const std::vector<LoggedCall>& calls) {
  std::string text;
  for (const LoggedCall& call : calls) text += (text.empty() ? "" : " ") + call.entry;
  return text;
}

// The calls of one entry.
inline std::vector<LoggedCall> calls_of(const std::vector<LoggedCall>& calls, const std::string& entry) {
  std::vector<LoggedCall> found;
  for (const LoggedCall& call : calls) {
    if (call.entry == entry) found.push_back(call);
  }
  return found;
}

// Little-endian values at offsets of a list's bytes.
inline uint32_t value_at(const std::string& bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(offset + i))) << (8 * i);
  return value;
}

// A print control record "I1" of the extended layout (100 bytes): blanks,
// then the fields the test sets by offset.
struct ControlRecord {
  std::string bytes = std::string(100, ' ');
  ControlRecord() {
    bytes.replace(0, 3, "I11");
    bytes.replace(7, 6, "000000");  // R-NO and C-NO
  }
  ControlRecord& set(size_t offset, const std::string& value) {
    bytes.replace(offset, value.size(), value);
    return *this;
  }
};

class LwTest : public TextPrintTest {
 protected:
  void SetUp() override {
    TextPrintTest::SetUp();
    pcb_->vector.QTR5LWAP = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(&QTR5LWAP));
    pcb_->vector.QTR5CCTL = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(&QTR5CCTL));
    pcb_->process_flags &= static_cast<uint8_t>(~PCB_PROC_CONVERSION_LIBS);
  }
  void TearDown() override {
    QTR5LWAP_ylistrfn(pcb_);
    TextPrintTest::TearDown();
  }

  // An LW stream of `length`-byte records, set up by the program's first entry.
  std::unique_ptr<TextFile> stream_file(uint32_t length = 20) {
    auto file = std::make_unique<TextFile>(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, folder_.file("lw.txt"), length);
    set_up(*file);
    return file;
  }
  // An opened one.
  std::unique_ptr<TextFile> opened(uint32_t length = 20) {
    auto file = stream_file(length);
    EXPECT_EQ(open(*file, 3), 0) << last_report();
    return file;
  }
  // WRITE of a print control record.
  int32_t control(TextFile& file, const ControlRecord& record) {
    return write(file, record.bytes.substr(0, file.description().maximum_record), 0x10);
  }
  std::vector<LoggedCall> log() const { return read_log(log_path_); }

  ScopedEnv stream_{"@ZEV_STREAM", "LW"};
  std::string log_path_ = folder_.file("lwprintlib.log");
  ScopedEnv log_{"LWPRINTLIB_LOG", log_path_.c_str()};
  ScopedEnv script_{"LWPRINTLIB_SCRIPT", nullptr};
};

}  // namespace lw_testing
