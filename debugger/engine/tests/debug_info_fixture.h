// A session that reads debug information files: a temporary folder for the
// files, the session's directory list, a prompt procedure that answers from
// a script (a directory, or cancel) and records what it was asked, and a
// message procedure that keeps the texts (the reader's texts live only for
// the call).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/debug_info_reader.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/unit_builders.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "testing/qdi_writer.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {

struct told {
  uint16_t number;
  std::string text;  // for 1699 the two parts joined by "|"
  bool operator==(const told&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const told& t) { return out << t.number << " " << t.text; }

struct asked {
  std::string directory;
  std::string file_name;
  bool operator==(const asked&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const asked& a) { return out << a.directory << " " << a.file_name; }

struct dialogue {
  static inline std::vector<told> messages;
  static inline std::vector<asked> questions;
  static inline std::deque<std::optional<std::string>> answers;  // nullopt: cancel

  static void message(uint16_t number, uintptr_t value) {
    if (number == 9999) {
      messages.push_back({number, std::to_string(value)});
      return;
    }
    const char* text = reinterpret_cast<const char*>(value);
    std::string kept = text;
    if (number == 1699) kept += "|" + std::string(text + kept.size() + 1);
    messages.push_back({number, kept});
  }
  static int32_t prompt(char* directory, uint32_t capacity, const char* file_name) {
    questions.push_back({directory, file_name});
    if (answers.empty() || !answers.front()) {
      if (!answers.empty()) answers.pop_front();
      return -1;
    }
    std::string next = *answers.front();
    answers.pop_front();
    next.copy(directory, capacity - 1);
    directory[std::min<size_t>(next.size(), capacity - 1)] = '\0';
    return 0;
  }
};

// The debug information of libdbgprograms.so's two units, LIBP1 and LIBP2,
// one statement each, written into `folder` under their object names.
inline void write_library_units(const testing_support::TempDir& folder) {
  for (const char* program : {"LIBP1", "LIBP2"}) {
    qdi::Unit unit;
    unit.programs = {compilation_unit(program)};
    unit.option_text = "LIBP1";
    unit.address_descriptor = "LIBP1.rodata";
    unit.sections.push_back({1, {qdi::start(1), qdi::statement(301, 10), qdi::end(1)}});
    std::string object = program;
    for (char& c : object) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    qdi::write_file(folder.file(object + ".qdi"), qdi::file_bytes({unit}));
  }
}

// The program record of a nested program.
inline qdi::Program nested_program(int16_t id, const std::string& name) {
  qdi::Program program;
  program.record_kind = 22;
  program.id = id;
  program.name = name;
  return program;
}

class DebugInfoTest : public EngineTest {
 protected:
  DebugInfoTest() {
    ses_caller().message = dialogue::message;
    ses_caller().prompt = dialogue::prompt;
    dialogue::messages.clear();
    dialogue::questions.clear();
    dialogue::answers.clear();
  }
  ~DebugInfoTest() override {
    ses_enter(session_);
    for (prg_node* at = chain_; at != nullptr;) at = dbi_free_unit(at);
  }

  std::string dir() const { return folder_.path().string(); }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& sub = "") {
    std::string path = sub.empty() ? folder_.file(name) : folder_.file(sub + "/" + name);
    qdi::write_file(path, bytes);
    return path;
  }
  void set_dirs(std::vector<std::string> directories) {
    dirs_ = std::move(directories);
    pointers_.clear();
    for (std::string& d : dirs_) pointers_.push_back(d.data());
    pointers_.push_back(nullptr);
    ses_enter(session_);
    ses_start().dbi_dirs = pointers_.data();
  }

  // Loads `object` (the chain is kept for the test and freed after it); the
  // call's result.
  int16_t load(const std::string& object, const std::string& module_directory = "") {
    for (prg_node* at = chain_; at != nullptr;) at = dbi_free_unit(at);
    chain_ = nullptr;
    return call([&] { dbi_load_object(&chain_, module_directory.c_str(), object.c_str()); });
  }
  size_t units() const {
    size_t n = 0;
    for (prg_node* at = chain_; at != nullptr; at = at->next) ++n;
    return n;
  }
  static std::string name_of(const prg_node* node) {
    return node->name == nullptr ? std::string() : std::string(name_bytes(node->name), node->name->length);
  }

  // A unit of one compilation unit (ID 1) and the given programs, with a
  // statement section that opens and closes each program's part.
  static qdi::Unit simple_unit(const std::string& name = "PROG", std::vector<qdi::Program> more = {}) {
    qdi::Unit unit;
    unit.programs.push_back(compilation_unit(name));
    qdi::Section statements{1, {}};
    statements.records.push_back(qdi::start(1));
    statements.records.push_back(qdi::statement(301, 10));
    for (const qdi::Program& p : more) {
      unit.programs.push_back(p);
      statements.records.push_back(qdi::start(p.id));
      statements.records.push_back(qdi::statement(301, 20));
      statements.records.push_back(qdi::end(p.id));
    }
    statements.records.push_back(qdi::end(1));
    unit.sections.push_back(statements);
    return unit;
  }

  testing_support::TempDir folder_;
  std::vector<std::string> dirs_;
  std::vector<char*> pointers_;
  prg_node* chain_ = nullptr;
};

// Units the reader loaded, handed to a load module of the session.
class LoadedUnitTest : public DebugInfoTest {
 protected:
  // Loads the unit and hands it to a new load module (by default
  // "libprog.so").
  prg_node* adopt(const qdi::Unit& unit, const char* module = "libprog.so") {
    write("PROG.qdi", qdi::file_bytes({unit}));
    set_dirs({dir()});
    EXPECT_EQ(load("PROG.OBJ"), 0);
    prg_node* root = chain_;
    if (root == nullptr) return nullptr;
    chain_ = nullptr;
    call([&] {
      load_module* record = lm_create(3, module, nullptr, nullptr, 0, 0, 1);
      lm_add(&ses_modules().first, record);
      root->parent = reinterpret_cast<prg_node*>(record);
      lm_add_tu(record, root);
    });
    return root;
  }
  ~LoadedUnitTest() override {
    ses_enter(session_);
    for (load_module* m = ses_modules().first; m != nullptr; m = m->next)
      for (auto* root = static_cast<prg_node*>(m->first_unit); root != nullptr;) root = dbi_free_unit(root);
    lm_free_chain(ses_modules().first);
    ses_modules().first = nullptr;
  }
};

}  // namespace debugengine::testing
