// What a resource library exports: tables of texts by number, each ending
// with {0, nullptr}. A resource library defines them with
//   COBPLAT_STRING_TABLE = {{1, "text"}, ..., {0, nullptr}};
//   COBPLAT_MESSAGE_TABLE = {...};
#pragma once

#include <cstdint>

struct COBPLAT_TEXT_RESOURCE {
  uint32_t id;
  const char* text;
};

#define COBPLAT_STRING_TABLE \
  extern "C" __attribute__((visibility("default"))) const COBPLAT_TEXT_RESOURCE cobplat_string_table[]
#define COBPLAT_MESSAGE_TABLE \
  extern "C" __attribute__((visibility("default"))) const COBPLAT_TEXT_RESOURCE cobplat_message_table[]
