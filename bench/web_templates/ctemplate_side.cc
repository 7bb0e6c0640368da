// ctemplate's side: the same values in a section dictionary, the page
// rendered from the template named by BENCH_TEMPLATE and written out.
#include <ctemplate/template.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/web_templates/page_data.h"

int main() {
  const std::string path = std::getenv("BENCH_TEMPLATE");
  ctemplate::TemplateDictionary page("page");
  for (int row = 0; row < bench_page::kRows; ++row) {
    ctemplate::TemplateDictionary* section = page.AddSectionDictionary("ROW");
    for (int c = 0; c < bench_page::kNames; ++c) section->SetValue(bench_page::name(c), bench_page::value(row, c));
  }
  std::string output = "Status: 200\r\nContent-type: text/html\r\n\r\n";
  if (!ctemplate::ExpandTemplate(path, ctemplate::DO_NOT_STRIP, &page, &output)) return 2;
  for (size_t done = 0; done < output.size();) {
    ssize_t n = write(1, output.data() + done, output.size() - done);
    if (n <= 0) return 3;
    done += size_t(n);
  }
  return 0;
}
