// GNU cgicc's side of the request benchmark: the same request read, the
// same fields looked up, the same 10,000 lines written.
#include <cgicc/Cgicc.h>

#include <cstdlib>
#include <iostream>
#include <string>

int main() {
  std::ios::sync_with_stdio(false);
  const int fields = std::atoi(std::getenv("BENCH_FIELDS"));
  cgicc::Cgicc cgi;
  int found = 0;
  for (int i = 0; i < fields; ++i) {
    found += cgi.getElement("f" + std::to_string(i)) != cgi.getElements().end();
  }
  std::cout << "Status: 200\r\nContent-type: text/html\r\n\r\n";
  for (int i = 0; i < 10000; ++i) {
    std::cout << "<tr><td>line " << i << "</td><td>" << found << "</td></tr>\r\n";
  }
  std::cout.flush();
  return found == fields ? 0 : 2;
}
