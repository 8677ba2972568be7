#include <objbase.h>
#include <windows.h>

#include <memory>

#include "casement/log.hpp"
#include "casement/paths.hpp"
#include "casement/runtime/win32.hpp"
#include "runtime/win32/body_reader.hpp"
#include "runtime/win32/window_core.hpp"

namespace casement::runtime::win32 {

namespace {

constexpr std::string_view kNotInitialisedText = "the Windows runtime was not initialised";

class Win32Runtime final : public Runtime {
 public:
  Win32Runtime() : alive_(std::make_shared<bool>(true)) {
    // Made here, so that posting works before initialize; the thread that
    // builds the app is the main thread.
    auto tasks = TaskWindow::create();
    if (tasks)
      tasks_ = std::move(*tasks);
    else
      start_error_ = tasks.error();
  }

  ~Win32Runtime() override {
    *alive_ = false;
    shared_.reset();
    if (com_initialised_) CoUninitialize();
  }

  std::string_view name() const override { return "win32"; }

  Result<void> initialize(const AppConfiguration& config) override {
    if (start_error_) return std::unexpected(*start_error_);
    // Per-monitor scaling (the manifest says so too; a second call is refused
    // harmlessly).
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // The engine's objects live in the main thread's single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com) && com != RPC_E_CHANGED_MODE)
      return fail("COM could not start on the main thread (HRESULT 0x" + hex_of(com) + ")");
    com_initialised_ = SUCCEEDED(com);
    if (auto registered = register_window_class(); !registered) return registered;

    auto shared = std::make_shared<Shared>();
    shared->tasks = tasks_;
    // The engine's storage in the application's local data folder: its
    // default, a folder beside the executable, is often not writable.
    auto data = paths::app_local_data_dir(config.identifier);
    if (!data || config.identifier.empty())
      return fail("the web view has no data folder: " + (data ? std::string("no identifier") : data.error().message));
    shared->user_data_folder = (*data / "webview").wstring();
    shared->reader = std::make_shared<BodyReader>(tasks_);
    shared_ = std::move(shared);
    return {};
  }

  int run(RuntimeDelegate& delegate) override {
    if (!shared_) {
      log::error(kLogTarget, std::string(kNotInitialisedText));
      return 1;
    }
    if (quit_requested_) return exit_code_;
    delegate_ = &delegate;
    std::weak_ptr<bool> alive = alive_;
    tasks_->post([this, alive] {
      if (alive.lock() && delegate_ && !quit_requested_) delegate_->on_ready();
    });
    MSG message;
    while (!quit_requested_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    delegate_ = nullptr;
    return exit_code_;
  }

  void quit(int code) override {
    if (!is_main_thread()) {
      std::weak_ptr<bool> alive = alive_;
      post([this, alive, code] {
        if (alive.lock()) quit(code);
      });
      return;
    }
    if (quit_requested_) return;
    quit_requested_ = true;
    exit_code_ = code;
    PostQuitMessage(code);
  }

  void post(std::function<void()> task) override {
    if (tasks_) tasks_->post(std::move(task));
  }
  bool is_main_thread() const override { return tasks_ && tasks_->on_main_thread(); }

  Result<std::unique_ptr<WindowBackend>> create_window(const WindowSettings& settings,
                                                       std::shared_ptr<WindowDelegate> delegate) override {
    if (!shared_) return fail(std::string(kNotInitialisedText));
    // The engine is looked for with the first window: without one no window
    // can show a page, and the set-up fails with the reason.
    if (!engine_found_) {
      auto engine = Engine::find();
      if (!engine) return std::unexpected(engine.error());
      log::info(kLogTarget, "the web view engine: " + std::string(engine->kind() == Engine::Kind::Loader
                                                                        ? "the loader beside the program"
                                                                        : "the installed runtime"));
      shared_->engine = std::move(*engine);
      engine_found_ = true;
    }
    return win32::create_window(shared_, settings, std::move(delegate));
  }

 private:
  std::shared_ptr<bool> alive_;
  std::shared_ptr<TaskWindow> tasks_;
  std::optional<Error> start_error_;
  std::shared_ptr<Shared> shared_;
  RuntimeDelegate* delegate_ = nullptr;
  bool com_initialised_ = false;
  bool engine_found_ = false;
  bool quit_requested_ = false;
  int exit_code_ = 0;
};

}  // namespace

Origins origins() {
  auto local = [](std::string_view scheme) { return "http://" + std::string(scheme) + ".localhost"; };
  return {local(casement::origins::kShellScheme), local(casement::origins::kChannelScheme),
          local(casement::origins::kAssetScheme)};
}

RuntimeFactory factory() {
  return []() -> std::unique_ptr<Runtime> { return std::make_unique<Win32Runtime>(); };
}

}  // namespace casement::runtime::win32
