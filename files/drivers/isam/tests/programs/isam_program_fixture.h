// Compiled programs with indexed files in the database ISAM library, end
// to end: OPEN and CLOSE go to the native indexed entry of librecdrivers.so,
// which hands every file whose ASSIGN value names XDM to QTR5VIDE of the
// real libisamdrivers.so (loaded by name from the build's bin/); the record
// statements go through the operation slots. The files live in isamlib2
// (SQLite files in the test's folder) or, inside a database session
// started as COB_KVDB_START starts it, in isamlib (tables of an SQLite
// database reached through the SQLite ODBC driver).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/tests/compiled_program_test.h"
#include "files/drivers/tests/slot_names.h"
#include "files/drivers/isam/tests/database_session.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace isam_programs {

using namespace indexed_testing;
using testing_support::ScopedEnv;

enum class Library { kIsamlib2, kIsamlib };

inline std::string library_name(const testing::TestParamInfo<Library>& info) {
  return info.param == Library::kIsamlib ? "Isamlib" : "Isamlib2";
}

class IsamProgramTest : public recdrivers_testing::CompiledProgramTest {
 protected:
  void SetUp() override {
    CompiledProgramTest::SetUp();
    pcb_->vector.QTR5VIXD = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VIXD));
    connection_.emplace("COBPLAT_ISAMLIB_CONNECTION",
                        ("DRIVER=SQLite3;Database=" + folder_.file("session.sqlite") + ";Timeout=2000").c_str());
    locks_.emplace("COBPLAT_ISAMLIB_LOCKS", folder_.file("").c_str());
  }
  void TearDown() override {
    end_session();
    CompiledProgramTest::TearDown();
  }
  void use(Library library) {
    // isamlib inside a database session started as COB_KVDB_START starts it.
    if (library == Library::kIsamlib) start_session();
  }
  void start_session() { session_.start(pcb_, rcb_); }
  void end_session() { session_.end(); }
  // A file in the database ISAM library: its name, then XDM.
  FileSpec in_library(const std::string& name, uint8_t access = 3) const {
    FileSpec spec;
    spec.name = "F" + name.substr(0, 3);
    spec.path = folder_.file(name) + ",XDM";
    spec.access_mode = access;
    return spec;
  }

  testing_support::TempDir folder_;
  isam_testing::DatabaseSession session_;

 private:
  std::optional<ScopedEnv> connection_, locks_;
};

class IsamLibraryProgramTest : public IsamProgramTest, public testing::WithParamInterface<Library> {
 protected:
  void SetUp() override {
    IsamProgramTest::SetUp();
    use(GetParam());
  }
};

inline isamdrivers::IsamIndexedArea* isam_work(IndexedProgram& program, size_t n = 0) {
  return isamdrivers::isam_indexed_area(program.block(n));
}

inline std::string result_text(const FileControlBlock* file) {
  return std::to_string(file->result_code) + " " + std::string(file->detail_text, 10);
}

// The statuses of statements run one after the other (the elements of a
// braced list are evaluated in order; the operands of + are not).
inline std::string in_sequence(std::initializer_list<std::string> statuses) {
  std::string all;
  for (const std::string& status : statuses) all += status;
  return all;
}

// A statement through its slot with the phrase bits a test gives.
inline std::string run_statement(IndexedProgram& program, int slot, uint8_t code, uint8_t phrase, size_t n = 0) {
  FileControlBlock* file = program.block(n);
  file->statement_code = code;
  file->phrase_flags = phrase;
  std::memcpy(file->file_status, "00", 2);
  file->slots[slot](program.control_area(), file);
  return program.status(n);
}

using recdrivers_testing::slot_entries;

}  // namespace isam_programs
