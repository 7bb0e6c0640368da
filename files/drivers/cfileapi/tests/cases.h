/* The C cases, each run by the test program in a fresh scratch folder. */
#ifndef CFA_CASES_H
#define CFA_CASES_H

#ifdef __cplusplus
extern "C" {
#endif

void case_record_sequential_fixed(void);
void case_record_sequential_variable(void);
void case_line_sequential_pieces(void);
void case_absent_optional_file(void);

#ifdef __cplusplus
}
#endif

#endif
