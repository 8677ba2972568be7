#include "casement/plugins/deep_link.hpp"

namespace casement::plugins::deep_link {

namespace {

class ThisPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "deep-link"; }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ThisPlugin>(); }

}  // namespace casement::plugins::deep_link
