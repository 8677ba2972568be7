#include "plugins/single_instance/handover.hpp"

#include "casement/utf8.hpp"

namespace casement::plugins::single_instance {

std::string encode_handover(std::string_view cwd, const CommandLine& args) {
  std::string data(cwd);
  for (const auto& a : args) {
    data += '|';
    data += a;
  }
  return data;
}

Handover decode_handover(std::string_view bytes) {
  const std::string text = utf8_lossy(bytes);
  Handover h;
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    auto bar = text.find('|', start);
    std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (first)
      h.cwd = std::move(piece);
    else
      h.args.push_back(std::move(piece));
    first = false;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return h;
}

}  // namespace casement::plugins::single_instance
