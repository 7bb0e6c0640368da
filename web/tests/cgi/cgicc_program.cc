// GNU cgicc reading the request a web server hands a CGI program, printing
// its fields and files as the web library's test program prints its own.
#include <cgicc/Cgicc.h>

#include <iostream>

#include "web/tests/cgi/parameter_dump.h"

int main() {
  cgicc::Cgicc cgi;
  std::string out = "Content-Type: text/plain\r\n\r\n";
  for (const cgicc::FormEntry& entry : *cgi) out += web_testing::field_line(entry.getName(), entry.getValue());
  for (const cgicc::FormFile& file : cgi.getFiles()) {
    out += web_testing::file_line(file.getName(), file.getFilename(), file.getDataType(), file.getData());
  }
  std::cout << out;
  return 0;
}
