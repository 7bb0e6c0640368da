// HTML-FILE, the template file of WBSUB_CGI_PUT_HTML, as a compiled
// program keeps it: a line-sequential file opened for input through the
// print file entry QTR5PCHK and read through its READ slot, its file
// control block set up by QTR5FINT on the process's first use. The FILE
// STATUS item is the work area's CGI-FILE-STATUS and the assignment its
// CGI-HTML-FILE-NAME.
#pragma once

#include <string_view>

#include "web/oldcgi/oldcgi.h"

struct PROGRAM_CONTROL_AREA;

namespace oldcgi {

class TemplateFile {
 public:
  TemplateFile(PROGRAM_CONTROL_AREA* area, WBSUB_CGI_WORK_AREA* work);
  // OPEN INPUT; CGI-FILE-STATUS tells the outcome ("00": open).
  void open();
  // READ of the next line; CGI-FILE-STATUS tells the outcome. The line is
  // valid until the next read.
  std::string_view read();
  void close();

 private:
  PROGRAM_CONTROL_AREA* area_;
  WBSUB_CGI_WORK_AREA* work_;
};

}  // namespace oldcgi
