// The multipart/form-data codec: a request body split into its parts at
// the boundary, binary-safe. Each part's first header line is its
// Content-Disposition (form-data with a quoted name, and for a file part a
// quoted filename; blanks around its semicolon are allowed); a file part's
// next line may give its Content-Type; the data follows the first empty
// line and ends before the line end that precedes the next boundary. The body's line end is the run of CR and LF
// (1 to 5 characters) that first occurs in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace websub {

struct MultipartPart {
  std::string_view name;          // at most 2,049 bytes
  bool is_file = false;
  std::string_view file_name;     // at most 2,049 bytes
  std::string_view content_type;  // at most 2,049 bytes; empty when the part has none
  std::string_view data;
};

// The boundary a Content-Type names: true with `boundary` set when it holds
// "multipart/form-data" followed by parameters of which one is "boundary"
// (letters of the type and the name in any case), its value a token or a
// quoted string and not empty. `multipart` tells whether the type was found.
bool multipart_boundary(std::string_view content_type, bool* multipart, std::string* boundary);

// 0 with the parts in body order, or WBSUB_MULTIPART_MALFORMED (no line
// end, a run of 6 or more, a body without the boundary, a part without
// form-data disposition or without its empty line). Views point into
// `body`.
int32_t split_multipart(std::string_view body, std::string_view boundary, std::vector<MultipartPart>* parts);

}  // namespace websub
