// Whether the process environment is as it was when last looked at, told
// by the addresses of its entries: setenv, putenv, unsetenv and clearenv
// replace, add, move or drop entries of `environ` and never rewrite one in
// place, so what was read from an environment whose entries are the same
// still holds. The look is a pass over the entries' addresses, far less
// than getenv's comparisons of names, for settings read on paths as hot as
// every character of a text. (A string given to putenv and written to
// afterwards changes the environment unseen, as the C library allows.)
#pragma once

#include <vector>

namespace platform::os {

class EnvironmentWatch {
 public:
  // True at the first call and whenever the environment differs from the
  // one the previous call saw.
  bool changed();

 private:
  std::vector<const char*> entries_;
  bool seen_ = false;
};

}  // namespace platform::os
