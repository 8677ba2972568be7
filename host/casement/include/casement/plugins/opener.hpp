#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "casement/plugin.hpp"

namespace casement::plugins::opener {

inline constexpr std::string_view kPluginName = "opener";

struct Options {
  // Adds the page script that hands clicks on external links to open_url.
  bool open_js_links_on_click = true;
  // The program that opens a URL in the system's handler, found on PATH;
  // empty: the system's opener. Tests name a recording stand-in.
  std::string program{};
};

// "Not allowed to open url {url}": the URL lies outside the call's scopes.
std::string not_allowed_text(std::string_view url);

std::shared_ptr<Plugin> make(Options options);

}  // namespace casement::plugins::opener
