// isamlib2: each file a SQLite database of its own, named as the caller
// names the file, with its lock file beside it. All entries are serialized
// by one mutex; each open file has its own connection.
#include "outside/isamlib2/isamlib2.h"

#include <mutex>

#include "outside/isamcore/database_file.h"
#include "outside/isamcore/isam_file_table.h"
#include "outside/isamcore/isam_variables.h"

namespace {

using isamcore::IsamFile;
using isamcore::IsamLocation;
using isamcore::IsamNumbers;
using isamcore::IsamOutcome;
using isamcore::isam_outcome;

// This limit goes to the handle table below. Once the table refuses a file with a negative handle,
// open and build answer kIsamTooManyFiles.
constexpr size_t kMostOpenFiles = 4096;

// This mutex guards the handle table and the single-thread variables. It is held for the whole of
// a file call, database work included, so a slow call in one thread delays the others. The choice
// of thread area needs no lock, as that pointer belongs to the calling thread.
std::mutex library_mutex;
isamcore::IsamFileTable open_files(kMostOpenFiles);

// The single-thread status variables and the table that points to them.
struct SingleThreadVariables {
  int32_t error = 0;
  int32_t record_number = 0;
  int32_t record_length = 0;
  // Table entries 3, 4, 5 and 7 point here, so that each of the eight pointers leads to real
  // storage, even for a caller that touches the entries without a named index.
  int32_t unused[4] = {};
  char status = '0';
} single;
// The order is part of the interface. Callers index with the kIsamTable constants, so error must
// stay at 0, record number at 1, record length at 2 and status at 6.
IsamVariableTable variable_table = {{&single.error, &single.record_number, &single.record_length, &single.unused[0],
                                     &single.unused[1], &single.unused[2], &single.status, &single.unused[3]}};

// The thread area of the calling thread's last thread-safe open or build;
// none: the single-thread variables.
thread_local IsamThreadArea* thread_area = nullptr;

// The choice is made afresh for each call and depends on the calling thread, not on the handle. A
// thread that has never opened a file itself reports into the single-thread variables, even when
// it uses a handle that another thread opened with an area. The area is used through its address,
// so it must stay alive while its thread goes on calling.
isamcore::IsamVariables variables() {
  if (thread_area != nullptr) {
    return {&thread_area->error, &thread_area->record_number, &thread_area->record_length, &thread_area->status};
  }
  return {&single.error, &single.record_number, &single.record_length, &single.status};
}

// The database of the file `name`: for an open it must be there and not
// empty; a build makes it when it is missing.
IsamOutcome locate(const char* name, bool build, IsamLocation* location) {
  // On the failing paths `*location` stays untouched and its store stays empty. open_file uses
  // that to tell a missing database from one that is there but has no tables.
  std::shared_ptr<isamcore::SqlStore> store;
  switch (isamcore::open_database_file(name, build, &store)) {
    case isamcore::DatabaseFile::kReady: break;
    case isamcore::DatabaseFile::kBadName: return isam_outcome(isamcore::kIsamBadName);
    case isamcore::DatabaseFile::kMissing: return isam_outcome(isamcore::kIsamFileNotFound);
    case isamcore::DatabaseFile::kEmpty: return isam_outcome(isamcore::kIsamMustBuild);
    case isamcore::DatabaseFile::kForeign: return isam_outcome(isamcore::kIsamBadFile);
    case isamcore::DatabaseFile::kBusy: return isam_outcome(isamcore::kIsamDatabaseBusy);
    case isamcore::DatabaseFile::kFailed: return isam_outcome(isamcore::kIsamSystemError);
  }
  *location = IsamLocation{store, "", isamcore::lock_file_of(name), isamcore::change_log_of(name),
                           isamcore::changes_gathered()};
  return {};
}

int32_t open_file(const char* name, int32_t mode, int32_t keys, const IsamKeyDescription* const* key_list) {
  std::lock_guard guard(library_mutex);
  isamcore::IsamVariables vars = variables();
  // The caller's numbers are inputs as well as results: the record length set in the area before
  // an open is read here, passed on by reference, and handed back by finish.
  IsamNumbers numbers = vars.numbers();
  IsamLocation location;
  IsamOutcome outcome = locate(name, false, &location);
  std::unique_ptr<IsamFile> file;
  if (!outcome.failed()) outcome = IsamFile::open(location, mode, key_list, keys, numbers, &file);
  // A database without tables yet: a build makes the file.
  if (outcome.error == isamcore::kIsamFileNotFound && location.store) outcome = isam_outcome(isamcore::kIsamMustBuild);
  // The handle stays -1 unless the open succeeded and the table took the file. The && keeps the
  // file from being moved into the table after a failure.
  int32_t handle = -1;
  if (!outcome.failed() && (handle = open_files.add(std::move(file))) < 0) {
    outcome = isam_outcome(isamcore::kIsamTooManyFiles);
  }
  return vars.finish(outcome, numbers, handle);
}

int32_t build_file(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                   bool relative) {
  std::lock_guard guard(library_mutex);
  isamcore::IsamVariables vars = variables();
  // Unlike an open, a build takes its record length from the argument. The numbers are read here
  // just to be handed back through finish.
  IsamNumbers numbers = vars.numbers();
  IsamLocation location;
  IsamOutcome outcome = locate(name, true, &location);
  std::unique_ptr<IsamFile> file;
  if (!outcome.failed()) outcome = IsamFile::build(location, record_length, key, mode, relative, &file);
  int32_t handle = -1;
  if (!outcome.failed() && (handle = open_files.add(std::move(file))) < 0) {
    outcome = isam_outcome(isamcore::kIsamTooManyFiles);
  }
  return vars.finish(outcome, numbers, handle);
}

// Runs `work` on the open file `handle` with the caller's status variables.
template <typename Work>
int32_t with_file(int32_t handle, Work work) {
  // The lock comes before the lookup, so that an isclose in another thread cannot remove the file
  // between finding it and working on it.
  std::lock_guard guard(library_mutex);
  isamcore::IsamVariables vars = variables();
  IsamFile* file = open_files.get(handle);
  if (file == nullptr) return vars.finish(isam_outcome(isamcore::kIsamNotOpen));
  IsamNumbers numbers = vars.numbers();
  // `work` changes the numbers through the reference, and finish receives them after a failure as
  // well as after a success.
  IsamOutcome outcome = work(*file, numbers);
  return vars.finish(outcome, numbers);
}

}  // namespace

ISAMLIB2_API int32_t thr_isbuild(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                                 IsamThreadArea* area) {
  // The area is set before the build, so a failed build reports there too. It stays in force for
  // this thread's later record calls, which have no area argument of their own.
  thread_area = area;
  return build_file(name, record_length, key, mode, false);
}

ISAMLIB2_API int32_t isbuild_ex(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                                IsamThreadArea*) {
  // The area argument is ignored. Clearing the pointer sends this thread's later calls to the
  // single-thread variables, also for handles it opened earlier with an area.
  thread_area = nullptr;
  return build_file(name, record_length, key, mode, false);
}

ISAMLIB2_API int32_t thr_isbuildg(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                                  IsamThreadArea* area) {
  thread_area = area;
  return build_file(name, record_length, key, mode, true);
}

ISAMLIB2_API int32_t isbuildg_ex(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                                 IsamThreadArea*) {
  thread_area = nullptr;
  return build_file(name, record_length, key, mode, true);
}

ISAMLIB2_API int32_t thr_isopen2(const char* name, int32_t mode, int32_t keys,
                                 const IsamKeyDescription* const* key_list, IsamThreadArea* area) {
  thread_area = area;
  return open_file(name, mode, keys, key_list);
}

ISAMLIB2_API int32_t isopen2_ex(const char* name, int32_t mode, int32_t keys,
                                const IsamKeyDescription* const* key_list, IsamThreadArea*) {
  thread_area = nullptr;
  return open_file(name, mode, keys, key_list);
}

ISAMLIB2_API int32_t isclose(int32_t handle) {
  // A close takes the table entry away instead of working on the file, so it does not go through
  // with_file. A second close of the same handle answers kIsamNotOpen.
  std::lock_guard guard(library_mutex);
  return variables().finish(isam_outcome(open_files.remove(handle) ? isamcore::kIsamOk : isamcore::kIsamNotOpen));
}

ISAMLIB2_API int32_t isindexinfo(int32_t handle, void* buffer, int32_t index) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers&) { return file.index_info(buffer, index); });
}

ISAMLIB2_API int32_t isaddindex(int32_t handle, const IsamKeyDescription* key) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers&) { return file.add_index(key); });
}

// The answer is the address of a static object: the same for each thread and valid as long as the
// library is loaded, so no lock is needed.
ISAMLIB2_API IsamVariableTable* is_gvtblp() { return &variable_table; }

// The numbers go both ways here: a relative read by kIsamEqual takes the record number from them,
// and a variable-length read leaves its length in them.
ISAMLIB2_API int32_t isread(int32_t handle, char* record, int32_t mode) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers& numbers) { return file.read(record, mode, numbers); });
}

ISAMLIB2_API int32_t iswrite(int32_t handle, const char* record) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers& numbers) { return file.write(record, numbers); });
}

ISAMLIB2_API int32_t iswrtrecg(int32_t handle, int32_t record_number, const char* record) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers& numbers) {
    return file.write_numbered(record_number, record, numbers);
  });
}

ISAMLIB2_API int32_t isrewrite(int32_t handle, const char* record) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers& numbers) { return file.rewrite_by_key(record, numbers); });
}

ISAMLIB2_API int32_t isrewcurr(int32_t handle, const char* record) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers& numbers) { return file.rewrite_current(record, numbers); });
}

ISAMLIB2_API int32_t isrewrec(int32_t handle, int32_t record_number, const char* record) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers& numbers) {
    return file.rewrite_numbered(record_number, record, numbers);
  });
}

ISAMLIB2_API int32_t isdelete(int32_t handle, const char* record) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers&) { return file.delete_by_key(record); });
}

ISAMLIB2_API int32_t isdelcurr(int32_t handle) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers&) { return file.delete_current(); });
}

ISAMLIB2_API int32_t isdelrec(int32_t handle, int32_t record_number) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers&) { return file.delete_numbered(record_number); });
}

// `key_length` may be shorter than the key, to search by its leading part.
ISAMLIB2_API int32_t isstart(int32_t handle, const IsamKeyDescription* key, int32_t key_length, const char* key_area,
                             int32_t mode) {
  return with_file(handle, [&](IsamFile& file, IsamNumbers& numbers) {
    return file.start(key, key_length, key_area, mode, numbers);
  });
}
