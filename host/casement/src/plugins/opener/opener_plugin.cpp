#include "casement/plugins/opener.hpp"

#include "casement/acl/scope.hpp"
#include "casement/app.hpp"
#include "casement/url.hpp"
#include "casement/command_args.hpp"
#include "plugins/opener/launch.hpp"

namespace casement::plugins::opener {

// js/opener.js, embedded at build time.
std::string_view link_click_script();

namespace {

constexpr std::string_view kOpenUrl = "open_url";
constexpr std::string_view kNotAllowedPrefix = "Not allowed to open url ";
constexpr std::string_view kNotAUrlReason = "not a valid URL";

class OpenerPlugin final : public Plugin {
 public:
  explicit OpenerPlugin(Options options) : options_(std::move(options)) {}
  std::string_view name() const override { return kPluginName; }

  std::vector<std::string> init_scripts() const override {
    if (!options_.open_js_links_on_click) return {};
    return {std::string(link_click_script())};
  }

  bool invoke(const AppHandle& app, std::string_view command, Invoke& call) override {
    if (command != kOpenUrl) return false;
    auto target = checked_url(call);
    if (!target) {
      call.resolver.reject(Json(target.error().message));
      return true;
    }
    // Starting a program may block on the disk; never on the main thread.
    app.spawn([program = options_.program, url = std::move(*target), resolver = call.resolver] {
      auto launched = launch_detached(program, url);
      if (launched)
        resolver.resolve(nullptr);
      else
        resolver.reject(Json(launched.error().message));
    });
    return true;
  }

 private:
  // The URL to hand on, as it was parsed and checked (never the page's text).
  static Result<std::string> checked_url(const Invoke& call) {
    CommandArgs args(kOpenUrl, call);
    auto text = args.required_string("url");
    if (!text) return std::unexpected(text.error());
    auto url = Url::parse(*text);
    if (!url) return args.error("url", kNotAUrlReason);
    std::string canonical = url->to_string();
    if (!acl::scope_allows_url(call.scopes, *url)) return fail(ErrorCode::NotAllowed, not_allowed_text(canonical));
    return canonical;
  }

  Options options_;
};

}  // namespace

std::string not_allowed_text(std::string_view url) { return std::string(kNotAllowedPrefix) + std::string(url); }

std::shared_ptr<Plugin> make(Options options) { return std::make_shared<OpenerPlugin>(std::move(options)); }

}  // namespace casement::plugins::opener
