// Overlay files built byte by byte for the tests: a P overlay (header, lead
// block, the body's four blocks, the data record and its elements) and a G
// overlay (header and member list), each from a few choices.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace overlay_fixture {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v >> 16));
  put16(b, at + 2, static_cast<uint16_t>(v));
}
inline void append16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Elements.
inline Bytes words(std::initializer_list<uint16_t> list) {
  Bytes b;
  for (uint16_t w : list) append16(b, w);
  return b;
}
inline Bytes metafile_version(uint16_t v) { return words({0x1022, v}); }
inline Bytes escape68(uint16_t code) { return words({0x6026, 68, 0, code}); }
inline Bytes descriptor_end() { return words({0x0000}); }
inline Bytes end_picture() { return words({0x00A0}); }
inline Bytes rectangle() { return words({0x4168, 0, 0, 100, 100}); }

inline const uint8_t kEbcdicP[8] = {0x5C, 0x5C, 0xD6, 0xE5, 0xD3, 0xD7, 0x5C, 0x5C};
inline const uint8_t kEbcdicG[8] = {0x5C, 0x5C, 0xD6, 0xE5, 0xD3, 0xC7, 0x5C, 0x5C};

inline Bytes header(bool ebcdic, char kind) {
  Bytes h(256, 0);
  const uint8_t* tag = kind == 'P' ? kEbcdicP : kEbcdicG;
  std::string ascii = kind == 'P' ? "**OVLP**" : "**OVLG**";
  for (int i = 0; i < 8; ++i) h[186 + i] = ebcdic ? tag[i] : static_cast<uint8_t>(ascii[i]);
  const uint8_t p240[4] = {0xD7, 0xF2, 0xF4, 0xF0};
  for (int i = 0; i < 4; ++i) h[214 + i] = p240[i];
  return h;
}

struct Picture {
  bool ebcdic = true;
  uint32_t lead_length = 12;
  int record_form = 1;          // 1, 2 or 3: picks the code and marker below unless set
  int32_t form_code = -1;       // record-form code in the descriptor block; -1 from record_form
  int32_t form_marker = -1;     // -1 from record_form
  uint16_t record_type = 0xF401;
  Bytes descriptor = [] {
    Bytes d = metafile_version(1);
    append(d, escape68(2));
    append(d, descriptor_end());
    return d;
  }();
  Bytes picture = [] {
    Bytes p = rectangle();
    append(p, end_picture());
    return p;
  }();
};

// The body: first, second, third and descriptor blocks, then the data record.
inline Bytes body(const Picture& p) {
  uint8_t marker = static_cast<uint8_t>(p.form_marker >= 0 ? p.form_marker : p.record_form == 3 ? 0x00 : 0x85);
  uint16_t code = static_cast<uint16_t>(p.form_code >= 0 ? p.form_code : p.record_form == 1 ? 1 : p.record_form == 2 ? 0 : 0x80);
  Bytes b(512 + 264 + 16 + 36, 0);
  b[2] = 0x2B;
  b[512 + 40] = marker;
  put16(b, 776 + 2, 8);  // N3
  b[776 + 12] = marker;
  put16(b, 792 + 2, 32);  // N4
  put16(b, 792 + 34, code);
  append16(b, p.record_type);
  append16(b, 0);
  if (p.record_form == 3) append16(b, 0);
  append(b, p.descriptor);
  append(b, p.picture);
  return b;
}

inline Bytes file_of(const Picture& p, const Bytes& body_bytes) {
  Bytes f = header(p.ebcdic, 'P');
  put32(f, 230, static_cast<uint32_t>(body_bytes.size()));
  Bytes lead(12, 0);
  put32(lead, 1, p.lead_length);
  uint32_t size = (p.lead_length + 127) / 128 * 128;
  lead.resize(size < 12 ? 12 : size, 0);
  append(f, lead);
  append(f, body_bytes);
  return f;
}
inline Bytes picture_file(const Picture& p = {}) { return file_of(p, body(p)); }

// A G overlay of the given member names (8 bytes each, blank padded).
inline Bytes group_file(const std::vector<std::string>& members, bool names_plain = true, uint8_t type = 0xF1) {
  Bytes f = header(true, 'G');
  f[196] = names_plain ? 1 : 0;
  Bytes list(8, 0);
  put32(list, 0, static_cast<uint32_t>(8 + 8 * members.size()));
  list[4] = type;
  list[7] = static_cast<uint8_t>(members.size());
  for (const std::string& m : members) {
    std::string name = m;
    name.resize(8, ' ');
    list.insert(list.end(), name.begin(), name.end());
  }
  append(f, list);
  return f;
}

inline void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace overlay_fixture

namespace overlay_fixture {

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) append(b, p);
  return b;
}
// The body length a built file's header gives.
inline size_t be_body_size(const Bytes& file) {
  return (size_t{file[230]} << 24) | (size_t{file[231]} << 16) | (size_t{file[232]} << 8) | file[233];
}

}  // namespace overlay_fixture
