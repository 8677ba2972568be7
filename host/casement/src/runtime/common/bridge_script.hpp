#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace casement::detail {

// The text of js/ipc.js: a function expression that takes the runtime's
// configuration ({channel, label}).
std::string_view ipc_bridge_source();

// The script a runtime injects at document start: the bridge called with
// the channel's address (ending in "/") and the window's label, and for an
// engine that drops large request bodies the size of the pieces that larger
// bodies travel in (0: whole bodies).
std::string ipc_bridge_script(std::string_view channel, std::string_view label, std::size_t chunk_bytes = 0);

}  // namespace casement::detail
