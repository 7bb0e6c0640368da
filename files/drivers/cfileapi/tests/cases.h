/* The C cases, each run by the test program in a fresh scratch folder. */
#ifndef CFA_CASES_H
#define CFA_CASES_H

#ifdef __cplusplus
extern "C" {
#endif

/* A case takes nothing and returns nothing; its failures reach the test program through
   cfa_check_failed. The part after case_ is what C_CASE is given. */
void case_record_sequential_fixed(void);
void case_record_sequential_variable(void);
void case_line_sequential_pieces(void);
void case_absent_optional_file(void);
void case_relative_sequential_access(void);
void case_relative_random_access(void);
void case_indexed_keys_given(void);
void case_indexed_reverse_start(void);
void case_indexed_keys_from_file(void);
void case_indexed_key_description_refused(void);
void case_open_flags_refused(void);
void case_file_names(void);
/* Needs an empty handle table, as it counts handles from 1 to 1023. */
void case_handles_run_out(void);
void case_forged_handles(void);
void case_dummy_files(void);
void case_status_block(void);
void case_lock_between_threads(void);
void case_threads_without_lock(void);
/* Lowers the file size limit of the whole process while it runs, then puts it back. */
void case_close_after_boundary_violation(void);
void case_keys_read_across_chain(void);
void case_damaged_headers_refused(void);
/* Seeds rand with a fixed number, so its 300 rounds repeat on the same C library. */
void case_header_mutations(void);
void case_files_as_gnucobol_writes_them(void);
void case_statuses_as_gnucobol_gives_them(void);
void case_variable_layout_as_python_packs_it(void);
void case_record_locks(void);
void case_optional_files_created(void);
void case_indexed_sequential_access(void);

#ifdef __cplusplus
}
#endif

#endif
