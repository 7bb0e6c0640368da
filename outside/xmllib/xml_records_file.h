// The XML files of the XML library stand-in: one `record` element per
// record under the root element `records`, in UTF-8.
//
//   <records>
//     <record name="CUSTOM" length="5">ABC  </record>
//     <record name="AMOUNT" length="3" encoding="hex">82a082</record>
//   </records>
//
// `name` is the record's name (its 16-byte key up to the first zero byte;
// left out when the key is not printable ASCII); `length` the number of
// bytes; the content holds them as they are when every byte is printable
// ASCII, else as lower-case hex digits with `encoding="hex"`. A read takes
// the elements in document order; other elements and text are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xmllib {

struct Record {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The records of a document in memory; false with a message when it is
// not well-formed XML, has another root or a record with bad hex digits.
bool parse_records(const uint8_t* data, size_t size, std::vector<Record>* records, std::string* message);
// The document of the records, UTF-8, ending with a newline.
std::string document_of(const std::vector<Record>& records);

}  // namespace xmllib
