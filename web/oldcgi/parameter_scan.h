// The scan behind the parameter search, apart from the program that traces
// and reports it: request data (name=value pairs joined by "&", still
// URL-encoded) is searched byte by byte for the n-th whole occurrence of
// either of two encoded key forms, the EUC form tried first at each
// position.
#pragma once

#include <cstddef>
#include <cstdint>

namespace oldcgi {

enum class SearchKind : char { kName = '1', kValue = '2' };

struct KeyForm {
  const char* bytes;
  int32_t length;  // 1 to the form's field width; anything else finds nothing
};

struct ScanOutcome {
  bool found = false;
  int32_t position = 0;     // 1-based start of the occurrence; 0 when not found
  int32_t value_from = 0;   // name search: 1-based start of the raw value
  int32_t value_length = 0; // its length up to the next "&" (0: none)
};

// `data` holds `length` bytes. A name is tried at position 1 and after
// every "&" and must be followed by "=" or the end; a value is tried after
// every "=" and must be followed by "&" or the end. `number` counts the
// occurrences from 1; a number below 1 is never reached.
ScanOutcome scan_parameters(const char* data, int32_t length, KeyForm euc, KeyForm sjis, SearchKind kind,
                            int32_t number);

}  // namespace oldcgi
