// Runs the whole host on the mock runtime and speaks JSON lines: page calls
// in on standard input, answers and emitted events out on standard output.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "casement/runtime/mock.hpp"
#include "context/app_context.hpp"
#include "main/lifecycle.hpp"
#include "main/startup.hpp"
#include "protocol_stream.hpp"

namespace {

constexpr const char* kHelp = R"(usage: headless [--second-window LABEL] [--help] [-- ARG...]

Starts the host on a runtime without a display and drives its pages.
The ARGs after "--" are the arguments the host's plugins see on its command
line, after the program path (a link to open, a second launch's arguments).

  --second-window LABEL   also opens a hidden window LABEL with its own page,
                          so that `main` can be closed while the application
                          keeps running (it ends with its last window)

Input, one JSON object per line on standard input:
  {"id":1,"window":"main","origin":"local","cmd":"set_taskbar_badge","args":{"count":3}}
    id      any JSON value; echoed in the answer
    window  label of the window whose page makes the call (default "main")
    origin  "local" for content the shell serves itself, or the page's URL
            for a remote page (default "local")
    cmd     the command name, as the page calls it
    args    the JSON arguments (default {})
  {"id":2,"window":"main","user":"focus"|"blur"|"minimize"|"close"}
    what the user does to the window instead of a call; answered {"id":2,"ok":true,"value":null}

Output, one JSON object per line on standard output, in order:
  {"id":1,"ok":true,"value":null}          the answer of a call (ok false: rejected)
  {"id":1,"ok":true,"bytes":"<base64>"}    a raw-bytes answer
  {"event":"tessle:app-reopen","payload":null}   every event the application emits

At the end of input the driver waits for the calls still open, then exits the
application and the process with the application's exit status. Log records
go to standard error.
)";

std::mutex g_out_mutex;
std::FILE* g_out = stdout;

void write_line(const casement::Json& line) {
  std::string text = line.dump(-1, ' ', false, casement::Json::error_handler_t::replace);
  std::lock_guard lock(g_out_mutex);
  std::fwrite(text.data(), 1, text.size(), g_out);
  std::fputc('\n', g_out);
  std::fflush(g_out);
}

std::string base64(const casement::Bytes& bytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    unsigned v = bytes[i] << 16;
    out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    unsigned v = bytes[i] << 16 | bytes[i + 1] << 8;
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return out;
}

casement::Json answer_line(const casement::Json& id, const casement::InvokeResponse& r) {
  casement::Json line = {{"id", id}, {"ok", r.ok}};
  if (const auto* bytes = std::get_if<casement::Bytes>(&r.value))
    line["bytes"] = base64(*bytes);
  else
    line["value"] = std::get<casement::Json>(r.value);
  return line;
}

// Counts the calls still waiting for an answer.
struct Outstanding {
  std::mutex mutex;
  std::condition_variable done;
  int count = 0;
  void add() {
    std::lock_guard lock(mutex);
    ++count;
  }
  void finish() {
    std::lock_guard lock(mutex);
    if (--count == 0) done.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return count == 0; });
  }
};

void handle_line(const std::string& text, casement::runtime::mock::System& sys, Outstanding& outstanding) {
  casement::Json id = nullptr;
  auto reject = [&](const std::string& why) { write_line({{"id", id}, {"ok", false}, {"value", why}}); };
  auto line = casement::Json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object()) return reject("the line is not a JSON object");
  if (line.contains("id")) id = line["id"];
  std::string window = "main";
  if (line.contains("window")) {
    if (!line["window"].is_string()) return reject("window must be a text");
    window = line["window"].get<std::string>();
  }
  if (line.contains("user")) {
    std::string what = line["user"].is_string() ? line["user"].get<std::string>() : "";
    if (what == "focus" || what == "blur")
      sys.user_focus(window, what == "focus");
    else if (what == "minimize")
      sys.user_minimize(window);
    else if (what == "close")
      sys.user_close(window);
    else
      return reject("user must be focus, blur, minimize or close");
    write_line({{"id", id}, {"ok", true}, {"value", nullptr}});
    return;
  }
  if (!line.contains("cmd") || !line["cmd"].is_string()) return reject("cmd must be a text");
  casement::Origin origin = casement::Origin::local("http://casement.localhost/");
  if (line.contains("origin")) {
    if (!line["origin"].is_string()) return reject("origin must be \"local\" or a URL");
    auto o = line["origin"].get<std::string>();
    if (o != "local") origin = casement::Origin::remote(o);
  }
  casement::Json args = line.contains("args") ? line["args"] : casement::Json::object();
  outstanding.add();
  sys.invoke(window, line["cmd"].get<std::string>(), std::move(args), std::move(origin),
             [id, &outstanding](casement::InvokeResponse r) {
               write_line(answer_line(id, r));
               outstanding.finish();
             });
}

}  // namespace

// The built-in context, with a hidden second window when asked for.
tessle::host::ContextFactory context_with(std::string second_window) {
  if (second_window.empty()) return {};
  return [second_window]() -> casement::Result<casement::Context> {
    auto context = tessle::context::build_context(casement::runtime::mock::origins());
    if (!context) return context;
    casement::WindowSettings window;
    window.label = second_window;
    window.url = {casement::WindowUrl::Kind::App, "index.html"};
    window.visible = false;
    window.focus = false;
    context->config.windows.push_back(window);
    return context;
  };
}

int main(int argc, char** argv) {
  casement::CommandLine command_line{argv[0]};
  std::string second_window;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      command_line.insert(command_line.end(), argv + i + 1, argv + argc);
      break;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--second-window") == 0 && i + 1 < argc && argv[i + 1][0] != '\0' &&
        std::strcmp(argv[i + 1], "main") != 0) {
      second_window = argv[++i];
      continue;
    }
    std::fprintf(stderr, "headless: unknown option %s (see --help)\n", argv[i]);
    return 2;
  }

  // Standard output carries the protocol; everything else written there
  // (the log's copy of each record) goes to standard error instead.
  g_out = take_standard_output();

  auto sys = casement::runtime::mock::System::create();
  auto started = tessle::host::start({.runtime = sys->factory(),
                                      .origins = casement::runtime::mock::origins(),
                                      .make_context = context_with(second_window),
                                      .extend = {},
                                      .command_line = command_line});
  if (!started) tessle::host::end_process(started.error().status, started.error().line);
  casement::App& app = *started;
  app.handle().listen_any([](const std::string& event, const casement::Json& payload) {
    write_line({{"event", event}, {"payload", payload}});
  });

  Outstanding outstanding;
  auto handle = app.handle();
  std::thread reader([&] {
    sys->wait_until_ready();
    std::string text;
    while (std::getline(std::cin, text)) {
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      handle_line(text, *sys, outstanding);
    }
    outstanding.wait();
    handle.exit(0);
  });
  auto code = app.run(tessle::host::on_run_event);
  reader.join();
  tessle::host::end_process(code);
}
