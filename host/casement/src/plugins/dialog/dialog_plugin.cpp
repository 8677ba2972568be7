#include "casement/plugins/dialog.hpp"

namespace casement::plugins::dialog {

namespace {

class ThisPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ThisPlugin>(); }

}  // namespace casement::plugins::dialog
