// Runs the C cases (*_cases.c, compiled as C against the installed header)
// one by one, each in a scratch folder of its own.
#include <gtest/gtest.h>

#include "files/drivers/cfileapi/tests/cases.h"
#include "files/drivers/cfileapi/tests/scratch_folder_test.h"

// C linkage lets the cases compiled as C call this by its plain name. The failure is recorded
// against the C source line and does not stop the case.
extern "C" void cfa_check_failed(const char* file, int line, const char* what, long long actual, long long expected) {
  ADD_FAILURE_AT(file, line) << what << " is " << actual << ", expected " << expected;
}

namespace {

using CFileApiCase = cfileapi_tests::ScratchFolderTest;

// C_CASE(file_names) becomes a test named file_names whose body calls case_file_names().
#define C_CASE(name) \
  TEST_F(CFileApiCase, name) { case_##name(); }

// A case runs only if it is listed here, and it must be declared in cases.h to compile. The handle
// table is shared by the whole process, so a case should close what it opens: handles_run_out
// expects its first handle to be 1.
C_CASE(record_sequential_fixed)
C_CASE(record_sequential_variable)
C_CASE(line_sequential_pieces)
C_CASE(absent_optional_file)
C_CASE(relative_sequential_access)
C_CASE(relative_random_access)
C_CASE(indexed_keys_given)
C_CASE(indexed_reverse_start)
C_CASE(indexed_keys_from_file)
C_CASE(indexed_key_description_refused)
C_CASE(open_flags_refused)
C_CASE(file_names)
C_CASE(handles_run_out)
C_CASE(forged_handles)
C_CASE(dummy_files)
C_CASE(status_block)
C_CASE(lock_between_threads)
C_CASE(threads_without_lock)
C_CASE(close_after_boundary_violation)
C_CASE(keys_read_across_chain)
C_CASE(damaged_headers_refused)
C_CASE(header_mutations)
C_CASE(files_as_gnucobol_writes_them)
C_CASE(statuses_as_gnucobol_gives_them)
C_CASE(variable_layout_as_python_packs_it)
C_CASE(record_locks)
C_CASE(optional_files_created)
C_CASE(indexed_sequential_access)

}  // namespace
