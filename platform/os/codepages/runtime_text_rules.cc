/*
 * Sets LC_NUMERIC to "C", then LC_CTYPE to "C.UTF-8" or "C", reading the current character set
 * before replacing it.
 */
#include "platform/os/codepages/runtime_text_rules.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace platform::os {

void keep_the_runtimes_text_rules() {
  setlocale(LC_NUMERIC, "C");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!utf8 || setlocale(LC_CTYPE, "C.UTF-8") == nullptr) setlocale(LC_CTYPE, "C");
}

}  // namespace platform::os
