// URL coding of request and cookie texts: the decoding of form data
// ("+" a blank, "%hh" a byte) and the encoding of cookie names and values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace websub {

// Appends the decoded `text` to `output`. "%" followed by two characters
// gives the byte of their values ("0"-"9" 0-9, "A"-"F" and "a"-"f" 10-15,
// any other character 0); a "%" with fewer than two characters after it is
// copied as it stands, and so are they. Reads nothing outside `text`.
void WBSUB_URL_DECODE(std::string_view text, std::string* output);

// Appends the encoded `bytes` to `output`: the space becomes "+"; letters,
// digits and "*", "-", ".", "_" are copied; every other byte becomes "%"
// and two upper-case hexadecimal digits.
void WBSUB_URL_ENCODE(std::string_view bytes, std::string* output);

}  // namespace websub
