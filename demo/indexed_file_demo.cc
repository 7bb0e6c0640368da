// A COBOL program with an indexed file, played as its compiled code runs
// it: the program is entered, QTR5FINT sets up its file, OPEN and CLOSE go
// to the indexed driver's main entry and the record statements through the
// operation slots, to the access-method layer and the file manager. Each
// statement's FILE STATUS is printed, with the record a READ delivered.
//
//   indexed_file_demo [folder]      (the file goes to a new temporary folder by default)
#include <cstdio>
#include <filesystem>
#include <string>

#include "files/drivers/indexed/tests/indexed_program.h"
#include "platform/os/processes/process.h"
#include "runtime/core/runcore.h"
#include "testing/compiled_program.h"

namespace {

using indexed_testing::IndexedProgram;

void show(const char* statement, const std::string& status, const std::string& record = "") {
  std::printf("  %-40s FILE STATUS %s%s%s\n", statement, status.c_str(), record.empty() ? "" : "  record ",
              record.c_str());
}

// Not inlined into the program's entry, which may resume its frame.
[[gnu::noinline]] void play(PROGRAM_CONTROL_AREA* area, const std::string& path) {
  using namespace indexed_testing;
  FileSpec spec;
  spec.name = "CUSTOMERS";
  spec.path = path;
  spec.record_length = 24;
  spec.keys = {{{{0, 6}}}};  // RECORD KEY: the first six characters
  area->standard_level = 3;
  IndexedProgram program(area, {spec});
  std::printf("SELECT CUSTOMERS ASSIGN TO \"%s\" ORGANIZATION INDEXED ACCESS DYNAMIC\n", path.c_str());

  std::printf("Create and load:\n");
  show("OPEN OUTPUT CUSTOMERS", program.open(kOutput));
  for (const char* record : {"C00010Ada Lovelace", "C00020Alan Turing", "C00030Grace Hopper", "C00040Edsger Dijkstra"}) {
    std::string text = std::string("WRITE ") + std::string(record, 6);
    show(text.c_str(), program.write(record));
  }
  show("WRITE C00020 (a key already there)", program.write("C00020Someone Else"));
  show("CLOSE CUSTOMERS", program.close());

  std::printf("Read by key:\n");
  show("OPEN INPUT CUSTOMERS", program.open(kInput));
  std::string status = program.read_key("C00030");
  show("READ KEY C00030", status, program.record_text());
  show("READ KEY C00099 (no such key)", program.read_key("C00099"));

  std::printf("Read in sequence from a START:\n");
  show("START KEY NOT LESS THAN C00015", program.start("C00015", 0x20));
  for (;;) {
    status = program.read_next();
    show("READ NEXT", status, status == "00" ? program.record_text() : "");
    if (status != "00") break;
  }
  show("READ NEXT (after the end)", program.read_next());
  show("CLOSE CUSTOMERS", program.close());

  std::printf("Update:\n");
  show("OPEN I-O CUSTOMERS", program.open(kInputOutput));
  status = program.read_key("C00010");
  show("READ KEY C00010", status, program.record_text());
  show("REWRITE C00010", program.rewrite("C00010Augusta Ada King"));
  show("DELETE C00040", program.remove("C00040"));
  show("START KEY EQUAL TO C00010", program.start("C00010", 0x00));
  while ((status = program.read_next()) == "00") show("READ NEXT", status, program.record_text());
  show("CLOSE CUSTOMERS", program.close());
  show("CLOSE CUSTOMERS (not open)", program.close());
}

// Enters the program; no object with storage of its own lives in this
// frame, which the entry may resume.
void run(const std::string* path) {
  testing_support::ProgramImage image("IXDEMO");
  testing_support::call_program(image, [path](testing_support::ProgramContext& context) -> uint64_t {
    play(context.area, *path);
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1])
                                          : std::filesystem::temp_directory_path() /
                                                ("indexed-demo-" + std::to_string(platform::os::process_id()));
  std::filesystem::create_directories(folder);
  std::string path = (folder / "customers.dat").string();
  std::filesystem::remove(path);
  run(&path);
  if (argc <= 1) std::filesystem::remove_all(folder);
  return 0;
}
