// Link annotations of the stand-in's documents, added to the finished
// file as an incremental update: cairo 1.16 loses an object of a
// document whose pages carry link tags.
#pragma once

#include <string>
#include <vector>

namespace meta2pdf {

struct PageLink {
  int page;                 // from 0
  double rect[4];           // lower left x, y, upper right x, y (points)
  std::string uri;
};

// Appends the annotations to the cairo-written `pdf`; false when its
// page tree or trailer cannot be read.
bool add_link_annotations(std::string* pdf, const std::vector<PageLink>& links);

}  // namespace meta2pdf
