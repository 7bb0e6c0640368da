// Writes the seeds of engine_queries_fuzz into the folder given: the query
// tests' units (copied texts two levels deep, source-file table and
// repository records, a class with factory and object parts) in one file,
// a text copied twice, and pointpasser's unit with its data item.
//   make_query_seeds debugger/engine/fuzz/corpus/engine_queries_fuzz
#include <string>

#include "debugger/engine/tests/point_passes_unit.h"
#include "debugger/engine/tests/query_units.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  namespace units = debugengine::testing;
  const std::string folder = argv[1];
  units::qdi::write_file(folder + "/program_and_class.qdi",
                         units::qdi::file_bytes({units::copying_unit(), units::class_unit()}));
  units::qdi::write_file(folder + "/three_units.qdi",
                         units::qdi::file_bytes({units::small_unit("ONE"), units::copying_unit(),
                                                 units::small_unit("THREE")}));
  units::qdi::write_file(folder + "/copied_twice.qdi", units::qdi::file_bytes({units::twice_copying_unit()}));
  units::write_point_passes_unit(folder + "/point_passes.qdi");
  return 0;
}
