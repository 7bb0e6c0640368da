/*
 * Converts between record lists and XML documents by way of a libxml2 tree. Reading checks the
 * root, then turns each record child into bytes, undoing the hex form where it is marked; writing
 * picks plain or hex for each record and dumps the finished tree. Doc frees the tree however a
 * function returns, while strings handed out by libxml2 are copied and then released with xmlFree.
 * The length attribute is written but not consulted when reading.
 */
#include "outside/xmllib/xml_records_file.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xmllib {
namespace {

using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// True for an empty record, which is therefore written as plain empty content. Control characters
// count as unprintable because XML 1.0 forbids most of them and a parser normalizes carriage
// returns.
bool printable(const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes)
    if (b < 0x20 || b > 0x7E) return false;
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A missing attribute and an empty one both give "". xmlGetProp returns an allocated copy, so it
// is released once the text is taken.
std::string attribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

}  // namespace

// The list is emptied first and filled as records are decoded, so after a false result it may hold
// the records before the bad one.
bool parse_records(const uint8_t* data, size_t size, std::vector<Record>* records, std::string* message) {
  records->clear();
  // xmlReadMemory takes the size as an int.
  if (size > INT32_MAX) return *message = "the data is too large", false;
  // No network, no entity expansion, no external DTD: the data is read as
  // it stands.
  Doc doc(xmlReadMemory(reinterpret_cast<const char*>(data), static_cast<int>(size), "records.xml", nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
          xmlFreeDoc);
  if (doc == nullptr) {
    const xmlError* error = xmlGetLastError();
    *message = error != nullptr && error->message != nullptr ? error->message : "not well-formed XML";
    return false;
  }
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root == nullptr || xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("records")) != 0) {
    *message = "the root element is not records";
    return false;
  }
  // Only direct children of the root count; whitespace from indented output is skipped here too.
  for (xmlNode* node = root->children; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>("record")) != 0)
      continue;
    Record record;
    record.name = attribute(node, "name");
    // Gives the text of the whole element with escapes resolved, so &lt; arrives as one character.
    xmlChar* content = xmlNodeGetContent(node);
    const std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    if (attribute(node, "encoding") == "hex") {
      // Checked before the loop, which reads digits in pairs: "82a0" gives 0x82 and 0xa0.
      if (text.size() % 2 != 0) return *message = "odd hex digits in a record", false;
      for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
        if (high < 0 || low < 0) return *message = "a record's hex digits are not hex", false;
        record.bytes.push_back(static_cast<uint8_t>(high << 4 | low));
      }
    } else {
      record.bytes.assign(text.begin(), text.end());
    }
    records->push_back(std::move(record));
  }
  return true;
}

std::string document_of(const std::vector<Record>& records) {
  Doc doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")), xmlFreeDoc);
  xmlNode* root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("records"));
  xmlDocSetRootElement(doc.get(), root);
  static const char kHex[] = "0123456789abcdef";
  for (const Record& r : records) {
    const bool plain = printable(r.bytes);
    std::string text;
    if (plain) {
      text.assign(r.bytes.begin(), r.bytes.end());
    } else {
      for (uint8_t b : r.bytes) text += {kHex[b >> 4], kHex[b & 15]};
    }
    xmlNode* node = xmlNewChild(root, nullptr, reinterpret_cast<const xmlChar*>("record"), nullptr);
    // Added separately because this call takes raw text and leaves escaping to the dump, whereas
    // the content argument of xmlNewChild is parsed for entity references.
    xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(text.c_str()));
    if (!r.name.empty()) xmlNewProp(node, reinterpret_cast<const xmlChar*>("name"), reinterpret_cast<const xmlChar*>(r.name.c_str()));
    const std::string length = std::to_string(r.bytes.size());
    xmlNewProp(node, reinterpret_cast<const xmlChar*>("length"), reinterpret_cast<const xmlChar*>(length.c_str()));
    if (!plain) xmlNewProp(node, reinterpret_cast<const xmlChar*>("encoding"), reinterpret_cast<const xmlChar*>("hex"));
  }
  xmlChar* out = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(doc.get(), &out, &size, "UTF-8", 1);
  std::string result(reinterpret_cast<const char*>(out), static_cast<size_t>(size));
  xmlFree(out);
  return result;
}

}  // namespace xmllib
