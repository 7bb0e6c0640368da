// Writes the seeds of debug_info_fuzz into the folder given: debug
// information files of the current and the old form, with several units,
// programs with all three range lists, scopes, statement ranges, an
// in-program call, folded statements, alias pairs and sections in later
// areas.
//   make_debug_info_seeds debugger/engine/fuzz/corpus/debug_info_fuzz
#include <initializer_list>
#include <string>
#include <vector>

#include "testing/qdi_writer.h"

namespace qdi = testing_support::qdi;

namespace {

qdi::Unit unit(const std::string& name, uint16_t major, uint16_t minor) {
  qdi::Unit u;
  u.major = major;
  u.minor = minor;
  u.format_kind = major >= 50 ? 0x30 : 0x20;
  qdi::Program cu;
  cu.record_kind = 11;
  cu.depth = 0;
  cu.id = 1;
  cu.name = name;
  cu.named = {{1, 1, 0x10, 0x10, 0x20, name}};
  qdi::Program inner;
  inner.id = 2;
  inner.name = "INNER";
  inner.fixed = {{1, 0x40, 0x50}};
  inner.named = {{1, 1, 0x40, 0x40, 0x10, "E"}};
  inner.exits = {{0x48, 0x4F, 0x4C, 1, 1}};
  inner.calls = qdi::CallPoints{0x40, 0x50, 1, 3, {{1, 0x44}}};
  qdi::Program nested;
  nested.record_kind = 22;
  nested.id = 3;
  nested.depth = 2;
  nested.name = "NESTED";
  u.programs = {cu, inner, nested};
  u.sections.push_back({1,
                        {qdi::start(1), qdi::statement(301, 10), qdi::statement(450, 11), qdi::statement(396, 12),
                         qdi::statement(301, 12), qdi::marker(5), qdi::statement(302, 13, 9, true),
                         qdi::statement(1003, 14), qdi::start(2), qdi::statement(476, 20), qdi::statement(471, 22),
                         qdi::statement(378, 23), qdi::statement(1007, 24), qdi::statement(473, 25), qdi::start(3),
                         qdi::statement(303, 30), qdi::end(3), qdi::statement(1003, 21), qdi::end(2),
                         qdi::end(1)}});
  std::vector<uint8_t> segment(16, 0), frame(20, 0), frame_old(10, 0), scope(16, 0), scope_old(12, 0);
  qdi::put32(frame, 4, 20);
  qdi::put16(frame_old, 2, 10);
  std::vector<uint8_t> renamed(64, 0);
  qdi::put16(renamed, 8, 64);
  renamed[10] = 25;
  qdi::put16(renamed, 58, 4);
  std::vector<uint8_t> repository(40, 0);
  qdi::put16(repository, 8, 40);
  repository[1] = 0x28;
  qdi::put16(repository, 12, 5);
  qdi::put16(repository, 28, 3);
  std::vector<uint8_t> source_old(20, 0);
  qdi::put16(source_old, 4, 20);
  u.sections.push_back({2, {qdi::data(segment)}});
  u.sections.push_back({3, {qdi::start(2), qdi::data(renamed), qdi::end(2)}});
  u.sections.push_back({10, {qdi::data(repository, source_old)}});
  u.sections.push_back({12, {qdi::start(1), qdi::data(frame, frame_old), qdi::end(1)}, true});
  u.sections.push_back({13, {qdi::start(2), qdi::data(scope, scope_old), qdi::end(2)}});
  std::vector<uint8_t> range(16, 0), empty_range(16, 0);
  range[0] = 0x20;  // range kind 2
  for (std::vector<uint8_t>* r : {&range, &empty_range}) {
    qdi::put16(*r, 2, 16);
    qdi::put16(*r, 4, 1);
    qdi::put16(*r, 6, 1);
    qdi::put32(*r, 8, 0x42);
  }
  qdi::put32(range, 12, 0x48);
  qdi::put32(empty_range, 12, 0x42);
  u.sections.push_back({7, {qdi::start(2), qdi::data(range), qdi::data(empty_range), qdi::end(2)}});
  if (major != 10) u.sections.push_back({16, {qdi::start(1), qdi::data({0, 0, 8, 0, 0, 0, 0, 0}), qdi::end(1)}});
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string folder = argv[1];
  qdi::write_file(folder + "/current_20_1.qdi", qdi::unit_bytes(unit("PROG", 20, 1)));
  qdi::write_file(folder + "/folded_40_1.qdi", qdi::unit_bytes(unit("PROG", 40, 1)));
  qdi::write_file(folder + "/two_units_100_1.qdi", qdi::file_bytes({unit("FIRST", 100, 1), unit("SECOND", 100, 1)}));
  qdi::write_file(folder + "/old_form_10_3.qdi", qdi::unit_bytes(unit("OLDFORM", 10, 3)));
  return 0;
}
