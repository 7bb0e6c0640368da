#include "files/tools/commands/sort_library.h"

#include <optional>
#include <string>

#include "sort/product/sort_product.h"

namespace filetools {
namespace {

namespace os = platform::os;

constexpr uint32_t kNameLimit = 256;    // the value "DLL_Name"
constexpr uint32_t kVersionLimit = 10;  // the value "Ver"
constexpr const char* kLowestVersion = "V01.0L30";

std::optional<std::string> product_name() {
  std::optional<std::string> name = sortproduct::product_setting("DLL_Name", kNameLimit, false);
  if (name && name->empty()) name.reset();
  return name;
}

}  // namespace

SortLibrary::~SortLibrary() {
  close();
  if (product_ != nullptr) os::free_library(product_);
  if (collator_ != nullptr) os::free_library(collator_);
}

bool SortLibrary::bind_product(const std::string& name) {
  uint32_t error = 0;
  os::LibraryHandle module = sortproduct::load_product_library(name, &error);
  if (module == nullptr) return false;
  auto open = os::find_entry<decltype(&rnoxopen)>(module, "rnoxopen");
  auto close = os::find_entry<decltype(&rnoxclse)>(module, "rnoxclse");
  if (open == nullptr || close == nullptr) {
    os::free_library(module);
    return false;
  }
  product_ = module;
  open_ = open;
  close_ = close;
  interface_word_ = sortproduct::kUtilityInterfaceWord;
  return true;
}

bool SortLibrary::bind_collator() {
  uint32_t error = 0;
  collator_ = os::load_installed_library("recordcollator", reinterpret_cast<const void*>(&product_name), &error);
  if (collator_ == nullptr) return false;
  open_ = os::find_entry<decltype(&rnoxopen)>(collator_, "rnoxopen");
  close_ = os::find_entry<decltype(&rnoxclse)>(collator_, "rnoxclse");
  interface_word_ = 0;
  return open_ != nullptr && close_ != nullptr;
}

bool SortLibrary::bind(bool ebcdic) {
  if (ebcdic) {
    std::optional<std::string> version = sortproduct::product_setting("Ver", kVersionLimit, false);
    if (!version || *version < kLowestVersion) return false;
    std::optional<std::string> name = product_name();
    return name && bind_product(*name);
  }
  std::optional<std::string> name = product_name();
  if (name && bind_product(*name)) return true;
  return bind_collator();
}

int32_t SortLibrary::open(const SortParameterBlock* parameters, SortResultBlock* result, const SortKeyList* keys) {
  int32_t opened = open_(interface_word_, &entries_, parameters, result, keys, nullptr, nullptr);
  if (opened == 0 || opened == -1) {
    parameters_ = parameters;
    session_ = result;
  }
  if (opened == -1) {
    // The code of the failed open is what the caller reports.
    uint32_t code = result->result;
    close();
    result->result = code;
  }
  return opened;
}

void SortLibrary::close() {
  if (session_ == nullptr) return;
  close_(interface_word_, &entries_, parameters_, session_);
  session_ = nullptr;
}

}  // namespace filetools
