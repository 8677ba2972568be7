#include <chrono>
#include <future>
#include <set>

#include "casement/runtime/mock.hpp"
#include "core/guard.hpp"

namespace casement::runtime::mock {

struct System::Impl {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::deque<std::function<void()>> tasks;
  bool running = false;
  bool ready = false;
  std::optional<int> quit_code;
  std::thread::id main_thread;

  std::map<std::string, WindowState> windows;
  std::map<std::string, std::shared_ptr<WindowDelegate>> delegates;
  std::set<std::string> refused;
  std::vector<std::string> journal;
  std::vector<ReceivedEvent> events;
  std::function<void(const ReceivedEvent&)> observer;
  DialogAnswerer dialogs;

  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(task));
    }
    changed.notify_all();
  }

  // Before the loop runs, the thread that builds the app counts as main.
  bool on_main() const { return main_thread == std::thread::id() || std::this_thread::get_id() == main_thread; }

  void note(const std::string& label, const char* what) {
    std::lock_guard lock(mutex);
    journal.push_back(label + ":" + what);
  }

  std::shared_ptr<WindowDelegate> delegate(const std::string& label) {
    std::lock_guard lock(mutex);
    auto it = delegates.find(label);
    return it == delegates.end() ? nullptr : it->second;
  }

  // The window goes away as a real one does: close requested, then destroyed.
  void destroy(const std::string& label) {
    auto d = delegate(label);
    if (!d) return;
    d->on_window_event(window_event::CloseRequested{});
    {
      std::lock_guard lock(mutex);
      windows.erase(label);
      delegates.erase(label);
    }
    d->on_window_event(window_event::Destroyed{});
  }

  void set_focus(const std::string& label, bool gained) {
    std::vector<std::pair<std::string, bool>> changes;
    {
      std::lock_guard lock(mutex);
      auto it = windows.find(label);
      if (it == windows.end()) return;
      if (gained) {
        for (auto& [l, w] : windows)
          if (l != label && w.focused) {
            w.focused = false;
            changes.emplace_back(l, false);
          }
      }
      if (it->second.focused != gained) {
        it->second.focused = gained;
        changes.emplace_back(label, gained);
      }
    }
    for (auto& [l, g] : changes)
      if (auto d = delegate(l)) d->on_window_event(window_event::Focused{g});
  }
};

namespace {

// The mock's one screen.
MonitorInfo screen_monitor() { return {"mock", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0}; }

class MockWindow final : public WindowBackend {
 public:
  MockWindow(std::shared_ptr<System::Impl> sys, std::string label) : sys_(std::move(sys)), label_(std::move(label)) {}

  Result<void> show() override { return change("show", [](WindowState& w) { w.visible = true; }); }
  Result<void> hide() override { return change("hide", [](WindowState& w) { w.visible = false; }); }
  Result<void> unminimize() override { return change("unminimize", [](WindowState& w) { w.minimized = false; }); }
  Result<void> minimize() override { return change("minimize", [](WindowState& w) { w.minimized = true; }); }
  Result<void> maximize() override { return change("maximize", [](WindowState& w) { w.maximized = true; }); }
  Result<void> set_focus() override {
    sys_->note(label_, "set_focus");
    sys_->set_focus(label_, true);
    return {};
  }
  Result<void> set_title(const std::string& title) override {
    return change("set_title", [&](WindowState& w) { w.title = title; });
  }
  Result<std::string> title() override { return read<std::string>([](WindowState& w) { return w.title; }); }
  Result<bool> is_visible() override { return read<bool>([](WindowState& w) { return w.visible; }); }
  Result<bool> is_minimized() override { return read<bool>([](WindowState& w) { return w.minimized; }); }
  Result<bool> is_maximized() override { return read<bool>([](WindowState& w) { return w.maximized; }); }
  Result<bool> is_focused() override { return read<bool>([](WindowState& w) { return w.focused; }); }
  Result<NativeHandle> native_handle() override {
    std::lock_guard lock(sys_->mutex);
    auto it = sys_->windows.find(label_);
    if (it == sys_->windows.end() || !it->second.realized) return fail(ErrorCode::Unavailable, std::string(kHandleUnavailable));
    return static_cast<NativeHandle>(&it->second);
  }
  Result<void> unmaximize() override { return change("unmaximize", [](WindowState& w) { w.maximized = false; }); }
  Result<WindowFacts> facts() override {
    return read<WindowFacts>([](WindowState& w) {
      WindowFacts f;
      f.inner = f.outer = {0, 0, static_cast<int>(w.width), static_cast<int>(w.height)};
      f.monitor = screen_monitor();
      return f;
    });
  }
  Result<ScreenFacts> screen() override { return ScreenFacts{{screen_monitor()}, 0, 0, 0}; }
  Result<void> close() override {
    sys_->note(label_, "close");
    // Posted: the core drops this backend while the window is destroyed.
    auto sys = sys_;
    auto label = label_;
    sys_->post([sys, label] { sys->destroy(label); });
    return {};
  }
  void show_file_dialog(const FileDialogRequest& request, FileDialogDone done) override {
    DialogAnswerer answer;
    {
      std::lock_guard lock(sys_->mutex);
      sys_->journal.push_back(label_ + ":file_dialog");
      answer = sys_->dialogs;
    }
    done(answer ? answer(label_, request) : std::nullopt);
  }
  void deliver_event(const std::string& name, const Json& payload) override {
    ReceivedEvent event{label_, name, payload};
    std::function<void(const ReceivedEvent&)> observer;
    {
      std::lock_guard lock(sys_->mutex);
      sys_->events.push_back(event);
      observer = sys_->observer;
    }
    if (observer) observer(event);
  }

 private:
  template <class F>
  Result<void> change(const char* what, F&& fn) {
    std::lock_guard lock(sys_->mutex);
    auto it = sys_->windows.find(label_);
    if (it == sys_->windows.end()) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    sys_->journal.push_back(label_ + ":" + what);
    fn(it->second);
    return {};
  }
  template <class T, class F>
  Result<T> read(F&& fn) {
    std::lock_guard lock(sys_->mutex);
    auto it = sys_->windows.find(label_);
    if (it == sys_->windows.end()) return fail(ErrorCode::WindowGone, std::string(kWindowGoneText));
    return fn(it->second);
  }

  std::shared_ptr<System::Impl> sys_;
  std::string label_;
};

class MockRuntime final : public Runtime {
 public:
  explicit MockRuntime(std::shared_ptr<System::Impl> sys) : sys_(std::move(sys)) {}

  std::string_view name() const override { return "mock"; }

  Result<void> initialize(const AppConfiguration&) override {
    std::lock_guard lock(sys_->mutex);
    sys_->main_thread = std::this_thread::get_id();
    return {};
  }

  int run(RuntimeDelegate& delegate) override {
    {
      std::lock_guard lock(sys_->mutex);
      sys_->main_thread = std::this_thread::get_id();
      sys_->running = true;
      sys_->quit_code.reset();
    }
    delegate.on_ready();
    {
      std::lock_guard lock(sys_->mutex);
      sys_->ready = true;
    }
    sys_->changed.notify_all();
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(sys_->mutex);
        sys_->changed.wait(lock, [&] { return sys_->quit_code || !sys_->tasks.empty(); });
        if (sys_->tasks.empty()) break;  // quit with nothing left to run
        task = std::move(sys_->tasks.front());
        sys_->tasks.pop_front();
      }
      core::guarded("a task on the main thread", task);
    }
    std::lock_guard lock(sys_->mutex);
    sys_->running = false;
    sys_->changed.notify_all();
    return *sys_->quit_code;
  }

  void quit(int code) override {
    {
      std::lock_guard lock(sys_->mutex);
      if (!sys_->quit_code) sys_->quit_code = code;
    }
    sys_->changed.notify_all();
  }

  void post(std::function<void()> task) override { sys_->post(std::move(task)); }
  bool is_main_thread() const override { return sys_->on_main(); }

  Result<std::unique_ptr<WindowBackend>> create_window(const WindowSettings& settings,
                                                       std::shared_ptr<WindowDelegate> delegate) override {
    WindowState state;
    state.label = settings.label;
    state.title = settings.title;
    state.visible = settings.visible;
    state.maximized = settings.maximized;
    state.width = settings.width;
    state.height = settings.height;
    state.url = settings.url.value;
    {
      std::lock_guard lock(sys_->mutex);
      if (sys_->windows.contains(settings.label)) return fail("a window labelled " + settings.label + " exists already");
      if (sys_->refused.contains(settings.label)) return fail(System::refused_window_text(settings.label));
      sys_->windows[settings.label] = state;
      sys_->delegates[settings.label] = delegate;
    }
    // Like a real window manager, the new window takes the focus when asked.
    if (settings.focus && settings.visible) {
      auto sys = sys_;
      auto label = settings.label;
      sys_->post([sys, label] { sys->set_focus(label, true); });
    }
    return std::unique_ptr<WindowBackend>(std::make_unique<MockWindow>(sys_, settings.label));
  }

 private:
  std::shared_ptr<System::Impl> sys_;
};

}  // namespace

System::System() : impl_(std::make_shared<Impl>()) {}

Origins origins() { return custom_scheme_origins(); }

std::shared_ptr<System> System::create() { return std::shared_ptr<System>(new System()); }

RuntimeFactory System::factory() {
  auto impl = impl_;
  return [impl]() -> std::unique_ptr<Runtime> { return std::make_unique<MockRuntime>(impl); };
}

std::vector<std::string> System::journal() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->journal;
}

void System::clear_journal() {
  std::lock_guard lock(impl_->mutex);
  impl_->journal.clear();
}

std::optional<WindowState> System::window(const std::string& label) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->windows.find(label);
  if (it == impl_->windows.end()) return std::nullopt;
  return it->second;
}

std::vector<ReceivedEvent> System::events() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->events;
}

void System::clear_events() {
  std::lock_guard lock(impl_->mutex);
  impl_->events.clear();
}

bool System::running() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->running;
}

bool System::wait_until_ready(int timeout_ms) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return impl_->ready; });
}

void System::on_event(std::function<void(const ReceivedEvent&)> observer) {
  std::lock_guard lock(impl_->mutex);
  impl_->observer = std::move(observer);
}

void System::invoke(const std::string& label, std::string command, InvokeBody body, Origin origin,
                    std::function<void(InvokeResponse)> on_answer, Json raw_args) {
  auto impl = impl_;
  if (!impl->delegate(label)) {
    on_answer(InvokeResponse{false, Json("window " + label + " not found")});
    return;
  }
  impl->post([impl, label, command = std::move(command), body = std::move(body), origin = std::move(origin),
              on_answer = std::move(on_answer), raw_args = std::move(raw_args)]() mutable {
    auto d = impl->delegate(label);
    if (!d) {
      on_answer(InvokeResponse{false, Json("window " + label + " not found")});
      return;
    }
    // Answers reach the page through its main thread, whichever thread gave them.
    Resolver resolver([impl, on_answer = std::move(on_answer)](InvokeResponse response) mutable {
      if (impl->on_main()) {
        on_answer(std::move(response));
      } else {
        impl->post([on_answer, response = std::move(response)]() mutable { on_answer(std::move(response)); });
      }
    });
    d->on_ipc(IpcRequest{std::move(command), std::move(body), label, std::move(origin), std::move(raw_args)},
              std::move(resolver));
  });
}

InvokeResponse System::invoke_wait(const std::string& label, std::string command, InvokeBody body, Origin origin,
                                   Json raw_args) {
  auto promise = std::make_shared<std::promise<InvokeResponse>>();
  auto future = promise->get_future();
  invoke(label, std::move(command), std::move(body), std::move(origin),
         [promise](InvokeResponse r) { promise->set_value(std::move(r)); }, std::move(raw_args));
  return future.get();
}

void System::answer_file_dialogs(DialogAnswerer answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->dialogs = std::move(answer);
}

void System::user_drag(const std::string& label, window_event::DragDrop drag) {
  auto impl = impl_;
  impl->post([impl, label, drag = std::move(drag)] {
    if (auto d = impl->delegate(label)) d->on_window_event(drag);
  });
}

void System::user_focus(const std::string& label, bool gained) {
  auto impl = impl_;
  impl->post([impl, label, gained] { impl->set_focus(label, gained); });
}

void System::user_minimize(const std::string& label) {
  auto impl = impl_;
  impl->post([impl, label] {
    {
      std::lock_guard lock(impl->mutex);
      auto it = impl->windows.find(label);
      if (it == impl->windows.end()) return;
      it->second.minimized = true;
    }
    impl->set_focus(label, false);
  });
}

void System::user_close(const std::string& label) {
  auto impl = impl_;
  impl->post([impl, label] { impl->destroy(label); });
}

void System::set_realized(const std::string& label, bool realized) {
  std::lock_guard lock(impl_->mutex);
  if (auto it = impl_->windows.find(label); it != impl_->windows.end()) it->second.realized = realized;
}

void System::refuse_window(const std::string& label) {
  std::lock_guard lock(impl_->mutex);
  impl_->refused.insert(label);
}

std::string System::refused_window_text(const std::string& label) { return "the test refused window " + label; }

void System::post_and_wait(std::function<void()> fn) {
  if (impl_->on_main()) {
    fn();
    return;
  }
  std::promise<void> done;
  impl_->post([&] {
    fn();
    done.set_value();
  });
  done.get_future().get();
}

}  // namespace casement::runtime::mock
