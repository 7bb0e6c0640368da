/* A file that cannot grow: the WRITE reports the boundary violation, and
 * the CLOSE that meets it again ends with status 00. */
#include <signal.h>
#include <string.h>
#include <sys/resource.h>

#include "cases.h"
#include "cfa_check.h"

void case_close_after_boundary_violation(void) {
  struct rlimit saved, small;
  char record[100];
  int32_t h;
  int i;
  int32_t status = 0;
  memset(record, 'r', sizeof record);
  h = cobfa_open("full.dat", COBFA_OUTPUT, NULL, 100);
  getrlimit(RLIMIT_FSIZE, &saved);
  small = saved;
  small.rlim_cur = 1000;
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  for (i = 0; i < 100 && status == 0; ++i) {
    cobfa_wrnext(h, record, 100);
    status = cobfa_stat();
  }
  CHECK_EQ(status, 34);
  CHECK_EQ(cobfa_errno(), COBFA_ERR_BOUNDARY);
  CHECK_OK(cobfa_close(h));
  setrlimit(RLIMIT_FSIZE, &saved);
}
