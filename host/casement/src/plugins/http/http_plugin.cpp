#include "casement/plugins/http.hpp"

namespace casement::plugins::http {

namespace {

class ThisPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "http"; }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ThisPlugin>(); }

}  // namespace casement::plugins::http
