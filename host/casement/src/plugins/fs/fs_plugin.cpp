#include "casement/plugins/fs.hpp"

namespace casement::plugins::fs {

namespace {

class ThisPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ThisPlugin>(); }

}  // namespace casement::plugins::fs
