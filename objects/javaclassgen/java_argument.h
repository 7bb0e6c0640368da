// The launcher's arguments as Java text for the generator's "main".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace javaclassgen {

// The argument, in the code set of the user's locale, converted to UTF-16
// with the code points Java and the code pages map apart brought to Java's
// forms (U+FF5E to U+301C, ...). Nothing when it is not valid text of the
// code set or converts to no characters.
std::optional<std::u16string> argument_as_java_text(std::string_view argument, const std::string& code_set);

}  // namespace javaclassgen
