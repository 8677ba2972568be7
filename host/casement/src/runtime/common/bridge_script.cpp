#include "runtime/common/bridge_script.hpp"

#include "casement/json.hpp"

namespace casement::detail {

std::string ipc_bridge_script(std::string_view channel, std::string_view label, std::size_t chunk_bytes) {
  // JSON is a JavaScript expression; the values are the shell's own.
  Json config = {{"channel", std::string(channel)}, {"label", std::string(label)}};
  if (chunk_bytes > 0) config["chunk"] = chunk_bytes;
  std::string script = "(";
  script += ipc_bridge_source();
  script += ")(";
  script += config.dump(-1, ' ', true);
  script += ");\n";
  return script;
}

}  // namespace casement::detail
