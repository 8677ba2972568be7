// The stand-in page's control pipe: one test at a time drives the page.

#include <thread>

#include "casement/platform/win32/wide.hpp"
#include "standin.hpp"
#include "standin_protocol.hpp"

namespace standin {

namespace {

Json window_state(HWND parent) {
  HWND root = GetAncestor(parent, GA_ROOT);
  wchar_t title[512] = {};
  GetWindowTextW(root, title, 512);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(root, &placement);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(root, GWL_STYLE)) & ~WS_MAXIMIZE;
  const DWORD ex = static_cast<DWORD>(GetWindowLongPtrW(root, GWL_EXSTYLE));
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectExForDpi(&frame, style, FALSE, ex, GetDpiForWindow(root));
  const RECT& normal = placement.rcNormalPosition;
  RECT client{};
  GetClientRect(root, &client);
  return {{"title", casement::win32::from_wide(title)},
          {"visible", IsWindowVisible(root) != FALSE},
          {"maximized", IsZoomed(root) != FALSE},
          {"restored_client", {(normal.right - normal.left) - (frame.right - frame.left),
                               (normal.bottom - normal.top) - (frame.bottom - frame.top)}},
          {"client", {client.right, client.bottom}}};
}

Json state() {
  std::lock_guard lock(record().mutex);
  const auto& r = record();
  return {{"entry", r.entry},
          {"runtime_type", r.runtime_type},
          {"user_data_folder", r.user_data_folder},
          {"init_scripts", r.init_scripts},
          {"filters", r.filters},
          {"settings", r.settings},
          {"navigations", r.navigations},
          {"web_messages", r.web_messages},
          {"reloads", r.reloads},
          {"visible", r.visible},
          {"focus_moves", r.focus_moves},
          {"bounds", {r.bounds.left, r.bounds.top, r.bounds.right, r.bounds.bottom}}};
}

Message handle(Page& page, const Message& in) {
  Json command = Json::parse(in.header, nullptr, false);
  Json out = Json::object();
  std::string body;
  const std::string op = command.is_object() ? command.value("op", "") : "";
  if (op == "fetch") {
    auto e = std::make_shared<Exchange>();
    e->method = command.value("method", "GET");
    e->url = command.value("url", "");
    if (command.contains("headers"))
      for (auto& [k, v] : command["headers"].items()) e->headers[k] = v.get<std::string>();
    e->has_body = command.value("has_body", !in.body.empty());
    e->body = in.body;
    e->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    on_engine_thread([&] { page.request(e); });
    const bool answered = WaitForSingleObject(e->done, 60000) == WAIT_OBJECT_0;
    CloseHandle(e->done);
    out = {{"answered", answered}, {"handled", e->handled}, {"status", e->status}, {"reason", e->reason},
           {"dropped_body", e->dropped_body}, {"headers", Json::array()}};
    for (auto& [n, v] : e->response_headers) out["headers"].push_back({n, v});
    body = std::move(e->response_body);
  } else if (op == "navigate") {
    bool started = false;
    const std::string url = command.value("url", "");
    on_engine_thread([&] { started = page.navigate(url); });
    out["started"] = started;
  } else if (op == "new_window") {
    bool handled = false;
    const std::string url = command.value("url", "");
    on_engine_thread([&] { handled = page.new_window(url); });
    out["handled"] = handled;
  } else if (op == "permission") {
    int result = -1;
    on_engine_thread([&] { result = page.permission(command.value("kind", 0)); });
    out["state"] = result;
  } else if (op == "fail_process") {
    on_engine_thread([&] { page.fail_process(command.value("kind", 0)); });
  } else if (op == "take_scripts") {
    std::lock_guard lock(record().mutex);
    out["scripts"] = std::exchange(record().scripts, {});
  } else if (op == "state") {
    out = state();
    std::string source;
    on_engine_thread([&] { source = page.source(); });
    out["source"] = source;
  } else if (op == "window") {
    on_engine_thread([&] { out = window_state(page.parent()); });
  } else if (op == "focus" || op == "blur") {
    // The window's activation as the system reports it: under Wine without a
    // window manager the window stays active whatever another one does.
    on_engine_thread([&] {
      SendMessageW(GetAncestor(page.parent(), GA_ROOT), WM_ACTIVATE, op == "focus" ? WA_ACTIVE : WA_INACTIVE, 0);
    });
  } else if (op == "close") {
    PostMessageW(GetAncestor(page.parent(), GA_ROOT), WM_CLOSE, 0, 0);
  } else {
    out["error"] = "unknown op " + op;
  }
  return {out.dump(), std::move(body)};
}

}  // namespace

void start_control(std::shared_ptr<Page> page) {
  char name[256] = {};
  if (!GetEnvironmentVariableA(kPipeVariable, name, sizeof name)) return;
  const std::wstring pipe_name = casement::win32::to_wide(name);
  std::thread([page, pipe_name] {
    for (;;) {
      HANDLE pipe = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 20,
                                     1 << 20, 0, nullptr);
      if (pipe == INVALID_HANDLE_VALUE) return;
      if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        while (auto message = read_message(pipe))
          if (!write_message(pipe, handle(*page, *message))) break;
      }
      DisconnectNamedPipe(pipe);
      CloseHandle(pipe);
    }
  }).detach();
}

}  // namespace standin
