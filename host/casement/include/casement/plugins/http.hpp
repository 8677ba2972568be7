#pragma once

// The "http" plugin: HTTP requests of the page outside its origin rules,
// bounded by the call's URL scopes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "casement/plugin.hpp"

namespace casement::plugins::http {

inline constexpr std::string_view kPluginName = "http";

struct Options {
  // For tests only; the product leaves both empty. A certificate file to
  // trust in place of the system's (verification stays on), and
  // "host:port:address:port" entries that send the connections for a host
  // and port to another address and port (the URL, and so the certificate's
  // name and the Host header, stay as they are).
  std::string trusted_ca_file;
  std::vector<std::string> connect_to;
};

std::shared_ptr<Plugin> make(Options options = {});

}  // namespace casement::plugins::http
