#include "casement/plugins/updater.hpp"

namespace casement::plugins::updater {

namespace {

class ThisPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "updater"; }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ThisPlugin>(); }

}  // namespace casement::plugins::updater
