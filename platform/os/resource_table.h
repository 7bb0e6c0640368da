// What a resource library exports: tables of texts by number, each ending
// with {0, nullptr}. A resource library defines them with
//   COBPLAT_STRING_TABLE = {{1, "text"}, ..., {0, nullptr}};
//   COBPLAT_MESSAGE_TABLE = {...};
// and named 32-bit words (ending with {nullptr, 0}) with
//   COBPLAT_DATA_TABLE = {{"NAME", word}, ..., {nullptr, 0}};
#pragma once

#include <cstdint>

struct COBPLAT_TEXT_RESOURCE {
  uint32_t id;
  const char* text;
};

struct COBPLAT_DATA_RESOURCE {
  const char* name;
  uint32_t word;
};

#define COBPLAT_STRING_TABLE \
  extern "C" __attribute__((visibility("default"))) const COBPLAT_TEXT_RESOURCE cobplat_string_table[]
// The names of the icons a module holds, ending with nullptr.
#define COBPLAT_ICON_TABLE extern "C" __attribute__((visibility("default"))) const char* const cobplat_icon_table[]
#define COBPLAT_MESSAGE_TABLE \
  extern "C" __attribute__((visibility("default"))) const COBPLAT_TEXT_RESOURCE cobplat_message_table[]
#define COBPLAT_DATA_TABLE \
  extern "C" __attribute__((visibility("default"))) const COBPLAT_DATA_RESOURCE cobplat_data_table[]
