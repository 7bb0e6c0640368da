#include "debugger/server/server_options.h"

namespace dbgserver {

namespace {

std::string invalid(const std::string& argument) { return "Invalid parameter.'" + argument + "'.\n"; }

std::string conflict(const std::string& given, const std::string& earlier) {
  return "The '" + given + "' parameter cannot be specified with the '" + earlier + "' parameter.\n";
}

std::string missing(const std::string& what, const std::string& option) {
  return "Specify the " + what + " with the '" + option + "' parameter.\n";
}

}  // namespace

std::optional<uint32_t> decimal_number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  size_t first = text.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  if (text.size() - first > 9) return std::nullopt;
  return static_cast<uint32_t>(std::stoul(text.substr(first)));
}

parsed_options parse_options(const std::vector<std::string>& arguments) {
  server_options options;
  bool has_port = false;
  auto refuse = [](std::string message) { return parsed_options{std::nullopt, std::move(message)}; };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_next = i + 1 < arguments.size();
    if (argument == "-f") {
      if (options.first_free_port) return refuse(invalid("-f"));
      if (has_port) return refuse(conflict("-f", "-p"));
      options.first_free_port = true;
    } else if (argument == "-p") {
      if (has_port) return refuse(invalid("-p"));
      if (!has_next) return refuse(missing("port number", "-p"));
      if (options.first_free_port) return refuse(conflict("-p", "-f"));
      std::optional<uint32_t> port = decimal_number(arguments[++i]);
      if (!port) return refuse(invalid("-p"));
      if (*port < 1024 || *port > 65535) return refuse("Invalid port number.'-p'.\n");
      options.port = static_cast<uint16_t>(*port);
      has_port = true;
    } else if (argument == "-s") {
      if (options.host_list_file) return refuse(invalid("-s"));
      if (!has_next) return refuse(missing("file name", "-s"));
      if (options.host) return refuse(conflict("-s", "-h"));
      options.host_list_file = arguments[++i];
      if (i + 1 < arguments.size() && arguments[i + 1] == "-e") {
        options.print_lists = true;
        ++i;
      }
    } else if (argument == "-h") {
      if (options.host) return refuse(invalid("-h"));
      if (!has_next) return refuse(missing("host name", "-h"));
      if (options.host_list_file) return refuse(conflict("-h", "-s"));
      options.host = arguments[++i];
    } else {
      return refuse(invalid(argument));
    }
  }
  return {options, ""};
}

}  // namespace dbgserver
