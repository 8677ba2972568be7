#include "casement/plugins/os.hpp"

#include "plugins/os/os_facts.hpp"

namespace casement::plugins::os {

namespace {

class OsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return kPluginName; }

  bool invoke(const AppHandle&, std::string_view command, Invoke& call) override {
    // Asked each time: the user may change the language while the program runs.
    const OsFacts facts = system_facts();
    Json value;
    if (command == "arch")
      value = facts.arch;
    else if (command == "exe_extension")
      value = facts.exe_extension;
    else if (command == "family")
      value = facts.family;
    else if (command == "locale")
      value = facts.locale ? Json(*facts.locale) : Json(nullptr);
    else if (command == "os_type")
      value = facts.os_type;
    else if (command == "platform")
      value = facts.platform;
    else if (command == "version")
      value = facts.version;
    else
      return false;
    call.resolver.resolve(std::move(value));
    return true;
  }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<OsPlugin>(); }

}  // namespace casement::plugins::os
