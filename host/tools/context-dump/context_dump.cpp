// Prints the application context as canonical JSON on standard output.

#include "context/context_dump.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "context/app_context.hpp"

namespace {
constexpr const char* kHelp = R"(usage: context-dump [--help]

Builds the application context as the host does at start-up and prints it as
one line of JSON: {"manifests":[...],"capability":{...}}, keys in a fixed order, maps in key order.
)";
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0;
    std::fputs(kHelp, help ? stdout : stderr);
    return help ? 0 : 2;
  }
  // The dump holds no origin: any runtime's forms will do.
  auto context = tessle::context::build_context(casement::custom_scheme_origins());
  if (!context) {
    std::cerr << "context-dump: " << context.error().message << '\n';
    return 1;
  }
  std::cout << tessle::context::dump_context(*context) << '\n';
  return std::cout.good() ? 0 : 1;
}
