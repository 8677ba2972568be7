#include "casement/plugins/process.hpp"

#include <cstdint>

#include "casement/app.hpp"
#include "casement/command_args.hpp"
#include "casement/log.hpp"
#include "plugins/process/relaunch.hpp"

namespace casement::plugins::process {

namespace {

class ProcessPlugin final : public Plugin {
 public:
  std::string_view name() const override { return kPluginName; }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    if (command == "exit") {
      CommandArgs args(command, call);
      const Json* code = args.find("code");
      if (code && !code->is_null() &&
          (!code->is_number_integer() || (code->is_number_unsigned() && code->get<std::uint64_t>() > INT32_MAX) ||
           (!code->is_number_unsigned() && (code->get<std::int64_t>() < INT32_MIN || code->get<std::int64_t>() > INT32_MAX)))) {
        call.resolver.reject(Json(args.error("code", invalid_type_text(*code, "i32")).error().message));
        return true;
      }
      call.resolver.resolve(nullptr);
      // The shell's exit handling runs first; then the program ends with the code.
      app.exit(code && !code->is_null() ? static_cast<int>(code->get<std::int64_t>()) : 0);
      return true;
    }
    if (command == "restart") {
      auto args = own_command_line();
      if (!args) {
        call.resolver.reject(Json(args.error().message));
        return true;
      }
      call.resolver.resolve(nullptr);
      // After every plugin's exit handling: the single-instance lock is free
      // again, so the new process runs as the instance instead of handing its
      // launch to this one.
      app.exit_then(0, [args = std::move(*args)] {
        if (auto started = relaunch(args); !started) log::error("casement", started.error().message);
      });
      return true;
    }
    return false;
  }
};

}  // namespace

std::shared_ptr<Plugin> make() { return std::make_shared<ProcessPlugin>(); }

}  // namespace casement::plugins::process
