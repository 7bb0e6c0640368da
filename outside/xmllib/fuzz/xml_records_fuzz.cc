// Any bytes as the XML data of the library: either refused with a message
// or read as records, which written and read again give the same records.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "outside/xmllib/xml_records_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<xmllib::Record> records;
  std::string message;
  if (!xmllib::parse_records(data, size, &records, &message)) {
    if (message.empty()) std::abort();
    return 0;
  }
  const std::string again = xmllib::document_of(records);
  std::vector<xmllib::Record> read_back;
  if (!xmllib::parse_records(reinterpret_cast<const uint8_t*>(again.data()), again.size(), &read_back, &message))
    std::abort();
  if (read_back.size() != records.size()) std::abort();
  for (size_t i = 0; i < records.size(); ++i)
    if (read_back[i].bytes != records[i].bytes) std::abort();
  return 0;
}
