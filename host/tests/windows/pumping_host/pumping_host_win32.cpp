// The product's start on the mock runtime, as the executable makes it, with
// the process's main thread dispatching its window messages (the thread that
// built the app, and with it the hand-over window) while the mock's loop runs
// on a thread of its own. The second-launch tests start it as both the
// running instance and the later launch.
//
// One JSON line on standard output for each of:
//   {"event":NAME,"payload":...}           an event the application emits
//   {"second-launch":{"cwd":..,"args":[..]}}  a hand-over, as the plugins hear it
//   {"ready":{"hand-over-window":true|false}}  at the ready event: whether
//                                           the main thread has the window
//   {"handed-over":{"windows":N}}           this launch handed itself over
//                                           (N: its own top-level windows)
// It ends when its standard input closes. The log's copy of each record goes
// to standard output too; such lines are no JSON objects. The environment's
// PUMPING_HOST_IDENTIFIER, when set, is the application identifier, so that
// the tests' launches meet no other test's instance of the product.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "casement/platform/win32/wide.hpp"
#include "casement/runtime/mock.hpp"
#include "main/lifecycle.hpp"
#include "main/startup.hpp"
#include "context/app_context.hpp"

namespace {

std::mutex g_out_mutex;

void write_line(const casement::Json& line) {
  const std::string text = line.dump(-1, ' ', false, casement::Json::error_handler_t::replace);
  std::lock_guard lock(g_out_mutex);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int own_top_level_windows() {
  int count = 0;
  EnumWindows(
      [](HWND window, LPARAM counter) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == GetCurrentProcessId()) ++*reinterpret_cast<int*>(counter);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// Whether the hand-over window of `identifier` is this thread's.
bool hand_over_window_here(const std::string& identifier) {
  const std::wstring id = casement::win32::to_wide(identifier);
  HWND window = FindWindowW((id + L"-sic").c_str(), (id + L"-siw").c_str());
  return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

class Recorder final : public casement::Plugin {
 public:
  std::string_view name() const override { return "test-recorder"; }
  void on_second_launch(const casement::AppHandle&, const casement::SecondLaunch& launch) override {
    write_line({{"second-launch", {{"cwd", launch.cwd}, {"args", launch.args}}}});
  }
};

}  // namespace

int main() {
  auto sys = casement::runtime::mock::System::create();
  std::string identifier;
  auto make_context = [&identifier]() -> casement::Result<casement::Context> {
    auto context = tessle::context::build_context(casement::runtime::mock::origins());
    if (!context) return context;
    if (const char* given = std::getenv("PUMPING_HOST_IDENTIFIER")) context->config.identifier = given;
    identifier = context->config.identifier;
    return context;
  };
  auto started = tessle::host::start({.runtime = sys->factory(),
                                      .origins = casement::runtime::mock::origins(),
                                      .make_context = make_context,
                                      .extend = [](casement::Builder& b) { b.plugin(std::make_shared<Recorder>()); }});
  if (!started) {
    if (started.error().status == 0) write_line({{"handed-over", {{"windows", own_top_level_windows()}}}});
    tessle::host::end_process(started.error().status, started.error().line);
  }
  casement::App& app = *started;
  app.handle().listen_any([](const std::string& event, const casement::Json& payload) {
    write_line({{"event", event}, {"payload", payload}});
  });

  const DWORD main_thread = GetCurrentThreadId();
  const bool has_window = hand_over_window_here(identifier);  // on the main thread
  casement::Result<int> code = 0;
  std::thread loop([&] {
    code = app.run([has_window](const casement::AppHandle& handle, const casement::RunEvent& event) {
      if (std::holds_alternative<casement::run_event::Ready>(event))
        write_line({{"ready", {{"hand-over-window", has_window}}}});
      tessle::host::on_run_event(handle, event);
    });
    PostThreadMessageW(main_thread, WM_QUIT, 0, 0);
  });
  std::thread([handle = app.handle(), sys] {
    sys->wait_until_ready();
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    handle.exit(0);
  }).detach();

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  loop.join();
  tessle::host::end_process(code);
}
