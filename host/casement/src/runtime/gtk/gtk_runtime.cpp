#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "casement/log.hpp"
#include "casement/paths.hpp"
#include "casement/runtime/gtk.hpp"
#include "runtime/gtk/gtk_window.hpp"

namespace casement::runtime::gtk {

namespace {

constexpr std::string_view kNoDisplayText =
    "GTK cannot open the display (no DISPLAY or WAYLAND_DISPLAY, or the display refused the connection)";
constexpr std::string_view kNotInitialisedText = "the GTK runtime was not initialised";

// The web view keeps its storage (the page's databases, caches) in the
// application's own folders.
GObjectPtr<WebKitWebContext> make_context(const AppConfiguration& config) {
  auto data = paths::app_local_data_dir(config.identifier);
  auto cache = paths::app_cache_dir(config.identifier);
  WebKitWebsiteDataManager* manager = nullptr;
  if (data && cache && !config.identifier.empty()) {
    const std::string data_dir = (*data / "webview").string();
    const std::string cache_dir = (*cache / "webview").string();
    manager = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                              cache_dir.c_str(), nullptr);
  } else {
    manager = webkit_website_data_manager_new(nullptr);
  }
  auto context = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager));
  g_object_unref(manager);
  return context;
}

class GtkRuntime final : public Runtime {
 public:
  GtkRuntime() : queue_(std::make_shared<TaskQueue>()), alive_(std::make_shared<bool>(true)) {
    // Until initialize, the thread that builds the app is the main thread.
    set_main_thread();
  }

  ~GtkRuntime() override { *alive_ = false; }

  std::string_view name() const override { return "gtk"; }

  Result<void> initialize(const AppConfiguration& config) override {
    set_main_thread();
    if (!gtk_init_check(nullptr, nullptr)) return fail(std::string(kNoDisplayText));
    if (!g_get_prgname() && !config.productName.empty()) g_set_prgname(config.productName.c_str());
    if (!config.productName.empty()) g_set_application_name(config.productName.c_str());
    engine_ = std::make_shared<Engine>();
    engine_->queue = queue_;
    engine_->context = make_context(config);
    register_schemes(engine_);
    return {};
  }

  int run(RuntimeDelegate& delegate) override {
    if (!engine_) {
      log::error(kLogTarget, std::string(kNotInitialisedText));
      return 1;
    }
    if (quit_requested_) return exit_code_;
    delegate_ = &delegate;
    // Ready runs inside the loop, so that windows are made with GTK running.
    std::weak_ptr<bool> alive = alive_;
    queue_->post([this, alive] {
      if (alive.lock() && delegate_ && !quit_requested_) delegate_->on_ready();
    });
    gtk_main();
    delegate_ = nullptr;
    return exit_code_;
  }

  void quit(int code) override {
    if (!on_main_thread()) {
      std::weak_ptr<bool> alive = alive_;
      queue_->post([this, alive, code] {
        if (alive.lock()) quit(code);
      });
      return;
    }
    if (quit_requested_) return;
    quit_requested_ = true;
    exit_code_ = code;
    if (gtk_main_level() > 0) gtk_main_quit();
  }

  void post(std::function<void()> task) override { queue_->post(std::move(task)); }
  bool is_main_thread() const override { return on_main_thread(); }

  Result<std::unique_ptr<WindowBackend>> create_window(const WindowSettings& settings,
                                                       std::shared_ptr<WindowDelegate> delegate) override {
    if (!engine_) return fail(std::string(kNotInitialisedText));
    for (const auto& [view, weak] : engine_->views)
      if (auto core = weak.lock(); core && core->label == settings.label)
        return fail("a window labelled " + settings.label + " exists already");
    return create_gtk_window(engine_, settings, std::move(delegate));
  }

 private:
  std::shared_ptr<TaskQueue> queue_;
  std::shared_ptr<bool> alive_;
  std::shared_ptr<Engine> engine_;
  RuntimeDelegate* delegate_ = nullptr;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace

Origins origins() { return custom_scheme_origins(); }

RuntimeFactory factory() {
  return []() -> std::unique_ptr<Runtime> { return std::make_unique<GtkRuntime>(); };
}

}  // namespace casement::runtime::gtk
