#pragma once

#include <memory>

#include "casement/plugin.hpp"

namespace casement::plugins::opener {

struct Options {
  // Adds the page script that hands clicks on external links to open_url.
  bool open_js_links_on_click = true;
};

std::shared_ptr<Plugin> make(Options options);

}  // namespace casement::plugins::opener
