// The whole tessle.exe under Wine with the stand-in web view engine: the
// test plays the page through the stand-in's control pipe.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "casement/json.hpp"
#include "casement/paths.hpp"
#include "casement/platform/win32/unique_handle.hpp"
#include "casement/platform/win32/wide.hpp"
#include "runtime/win32/engine_loader.hpp"
#include "standin/standin_protocol.hpp"

namespace fs = std::filesystem;
using casement::Json;
using casement::win32::from_wide;
using casement::win32::to_wide;

namespace {

constexpr std::string_view kPage = "http://casement.localhost";
constexpr std::string_view kChannel = "http://ipc.localhost";
// The hash of the page's one (empty) script element.
constexpr std::string_view kPageHash = "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='";
constexpr std::size_t kPiece = 1024 * 1024;

// The build gives the paths of the build machine; Wine shows its root as Z:.
fs::path windows_path(std::string_view path) {
  std::string p(path);
  if (p.starts_with("/")) p = "Z:" + p;
  for (char& c : p)
    if (c == '/') c = '\\';
  return fs::path(to_wide(p));
}

void close_handle(HANDLE h) {
  if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// A folder with a copy of tessle.exe, and the stand-in as its loader or not.
// The program's log file is the user's (the known folder, which a test
// cannot move); what the runs wrote there goes with the stage, so that the
// product's other tests, which read that file, see none of it.
class Stage {
 public:
  explicit Stage(bool with_loader) {
    remove_log();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = fs::path(temp) / ("tessle-e2e-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count_));
    fs::create_directories(folder_);
    fs::copy_file(windows_path(TESSLE_EXE_PATH), exe());
    if (with_loader) fs::copy_file(windows_path(STANDIN_DLL_PATH), folder_ / "WebView2Loader.dll");
  }
  ~Stage() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    remove_log();
  }
  fs::path exe() const { return folder_ / "tessle.exe"; }
  const fs::path& folder() const { return folder_; }

 private:
  static void remove_log() {
    std::error_code ignored;
    if (auto logs = casement::paths::app_log_dir(TESSLE_IDENTIFIER)) fs::remove(*logs / "Tessle.log", ignored);
  }

  static inline int count_ = 0;
  fs::path folder_;
};

class Process {
 public:
  Process(const fs::path& exe, const std::wstring& pipe, const fs::path& stderr_file) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    err_ = CreateFileW(stderr_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    SetEnvironmentVariableW(to_wide(standin::kPipeVariable).c_str(), pipe.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = err_;
    startup.hStdOutput = err_;
    startup.hStdInput = nullptr;
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, exe.parent_path().c_str(),
                        &startup, &info_))
      info_ = {};
    SetEnvironmentVariableW(to_wide(standin::kPipeVariable).c_str(), nullptr);
  }
  ~Process() {
    if (info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 9);
    close_handle(info_.hProcess);
    close_handle(info_.hThread);
    close_handle(err_);
  }
  bool started() const { return info_.hProcess != nullptr; }
  // The exit status, or nothing when it still runs after `seconds`.
  std::optional<DWORD> wait(int seconds) {
    if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  HANDLE err_ = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION info_{};
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Answer {
  Json header;
  std::string body;
  std::string header_value(std::string_view name) const {
    for (const auto& h : header["headers"])
      if (_stricmp(h[0].get<std::string>().c_str(), std::string(name).c_str()) == 0) return h[1];
    return {};
  }
  Json json() const { return Json::parse(body, nullptr, false); }
};

// The page: the stand-in's control pipe.
class Page {
 public:
  // Waits for the engine's pipe while the program runs.
  Page(const std::wstring& name, Process& program) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until && !program.wait(0)) {
      pipe_ = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (pipe_ != INVALID_HANDLE_VALUE) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~Page() { close_handle(pipe_); }
  bool connected() const { return pipe_ != INVALID_HANDLE_VALUE; }

  Answer send(const Json& command, std::string body = {}) {
    Answer a;
    if (!standin::write_message(pipe_, {command.dump(), std::move(body)})) return a;
    auto m = standin::read_message(pipe_);
    if (!m) return a;
    a.header = Json::parse(m->header, nullptr, false);
    a.body = std::move(m->body);
    return a;
  }
  Answer get(std::string url) { return send({{"op", "fetch"}, {"method", "GET"}, {"url", url}}); }
  // A page call as the bridge makes it: the engine adds the page's origin.
  Answer call(std::string command, const Json& args, std::string origin = std::string(kPage)) {
    return post(std::string(kChannel) + "/call/" + encode(command), args.dump(), origin);
  }
  Answer post(std::string url, std::string body, std::string origin = std::string(kPage)) {
    return send({{"op", "fetch"}, {"method", "POST"}, {"url", url}, {"headers", {{"Origin", origin}}}},
                std::move(body));
  }
  // A large body as the bridge sends it on this engine: pieces, then the call.
  Answer call_in_pieces(std::string command, const std::string& body, int upload) {
    for (std::size_t at = 0; at < body.size(); at += kPiece) {
      auto piece = post(std::string(kChannel) + "/part/" + std::to_string(upload), body.substr(at, kPiece));
      if (piece.header["status"] != 200) return piece;
    }
    return send({{"op", "fetch"},
                 {"method", "POST"},
                 {"url", std::string(kChannel) + "/call/" + encode(command) + "?upload=" + std::to_string(upload)},
                 {"headers", {{"Origin", std::string(kPage)}}},
                 {"has_body", false}});
  }
  // The events the host delivered since the last look, in order: each
  // delivery is a script that hands the bridge one batch.
  std::vector<Json> events() {
    std::vector<Json> out;
    const Answer taken = send({{"op", "take_scripts"}});
    for (const auto& script : taken.header["scripts"]) {
      std::string text = script;
      const std::string prefix = "window.__CASEMENT_INTERNALS__.deliver(";
      if (!text.starts_with(prefix) || !text.ends_with(");")) {
        ADD_FAILURE() << "not a delivery: " << text.substr(0, 80);
        continue;
      }
      Json batch = Json::parse(Json::parse(text.substr(prefix.size(), text.size() - prefix.size() - 2)).get<std::string>());
      for (auto& item : batch) out.push_back(item);
    }
    return out;
  }
  // Waits until an event of that name arrived; returns all that came.
  std::vector<Json> events_until(std::string_view name, int seconds = 20) {
    std::vector<Json> all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& e : events()) all.push_back(e);
      for (const auto& e : all)
        if (e["event"] == name) return all;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "no event " << name;
    return all;
  }
  Json listen(std::string event, int handler) {
    return call("plugin:event|listen", {{"event", event}, {"handler", handler}}).header["status"];
  }

 private:
  static std::string encode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
      if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
        out += static_cast<char>(c);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
      }
    }
    return out;
  }
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

std::wstring pipe_name() {
  static int n = 0;
  return L"\\\\.\\pipe\\casement-standin-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++n);
}

// tessle.exe of a stage, and its page once the engine's pipe is there.
struct Running {
  explicit Running(const Stage& stage, const std::wstring& pipe = pipe_name())
      : tessle(stage.exe(), pipe, stage.folder() / "stderr.txt"), page(pipe, tessle) {}
  Process tessle;
  Page page;
};

TEST(TessleExe, ServesThePageAnswersItsCallsAndEndsWhenMainCloses) {
  Stage stage(true);
  Running running(stage);
  auto& [tessle, page] = running;
  ASSERT_TRUE(page.connected()) << read_file(stage.folder() / "stderr.txt");

  // The engine: the loader beside the program, no browser folder, the data
  // folder under the local application data, our settings and filters.
  Json state = page.send({{"op", "state"}}).header;
  EXPECT_EQ(state["entry"], "loader");
  const std::string data = state["user_data_folder"];
  EXPECT_TRUE(data.ends_with("\\webview")) << data;
  EXPECT_EQ(data.find(from_wide(stage.folder().wstring())), std::string::npos) << data;
  EXPECT_EQ(state["navigations"], Json::array({"http://casement.localhost/index.html"}));
  EXPECT_EQ(state["filters"], Json::array({"http://casement.localhost/*", "http://ipc.localhost/*"}));
  const Json expected_settings = {{"IsScriptEnabled", true},          {"IsWebMessageEnabled", true},
                                  {"IsZoomControlEnabled", false},    {"AreDefaultContextMenusEnabled", true},
                                  {"IsStatusBarEnabled", false},      {"IsBuiltInErrorPageEnabled", true}};
  for (auto& [key, value] : expected_settings.items()) EXPECT_EQ(state["settings"][key], value) << key;
  ASSERT_FALSE(state["init_scripts"].empty());
  EXPECT_NE(state["init_scripts"][0].get<std::string>().find("\"chunk\":1048576"), std::string::npos);

  // The window: main, maximized, 800 x 600 when restored, the web view on
  // its whole client area.
  Json window = page.send({{"op", "window"}}).header;
  EXPECT_EQ(window["title"], "Tessle");
  EXPECT_EQ(window["maximized"], true);
  EXPECT_EQ(window["visible"], true);
  EXPECT_EQ(window["restored_client"], Json::array({800, 600}));
  state = page.send({{"op", "state"}}).header;
  EXPECT_EQ(state["bounds"], Json::array({0, 0, window["client"][0], window["client"][1]}));

  // The page with its policy (hashes added) and the two cross-origin
  // headers; an unknown path gets the page.
  Answer index = page.get("http://casement.localhost/index.html");
  ASSERT_EQ(index.header["status"], 200);
  EXPECT_TRUE(index.header_value("Content-Type").starts_with("text/html")) << index.header_value("Content-Type");
  const std::string policy = index.header_value("Content-Security-Policy");
  EXPECT_NE(policy.find(kPageHash), std::string::npos) << policy;
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  EXPECT_EQ(index.header_value("Cross-Origin-Embedder-Policy"), "require-corp");
  EXPECT_EQ(index.header_value("Cross-Origin-Opener-Policy"), "same-origin");
  EXPECT_NE(index.body.find("<title>Tessle Chat</title>"), std::string::npos);
  Answer unknown = page.get("http://casement.localhost/no/such/route");
  EXPECT_EQ(unknown.header["status"], 200);
  EXPECT_EQ(unknown.body, index.body);

  // Calls: one round trip; the same call from another origin is refused
  // with the permission text, whatever the page claims.
  Answer listen = page.call("plugin:event|listen", {{"event", "e2e:order"}, {"handler", 1}});
  ASSERT_EQ(listen.header["status"], 200) << listen.body;
  EXPECT_TRUE(listen.json().is_number()) << listen.body;
  EXPECT_EQ(listen.header_value("Access-Control-Allow-Origin"), "*");
  Answer foreign = page.call("plugin:event|listen", {{"event", "e2e:order"}, {"handler", 2}}, "https://evil.example");
  EXPECT_EQ(foreign.header["status"], 400);
  EXPECT_EQ(foreign.json(), "Command plugin:event|listen not allowed by ACL");

  // Events in order, a large one fetched by the page.
  const std::string large(100 * 1024, 'L');
  for (int i = 1; i <= 5; ++i)
    ASSERT_EQ(page.call("plugin:event|emit", {{"event", "e2e:order"}, {"payload", i}}).header["status"], 200);
  ASSERT_EQ(page.call("plugin:event|emit", {{"event", "e2e:order"}, {"payload", large}}).header["status"], 200);
  ASSERT_EQ(page.call("plugin:event|emit", {{"event", "e2e:order"}, {"payload", "last"}}).header["status"], 200);
  std::vector<Json> payloads;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((payloads.empty() || payloads.back() != "last") && std::chrono::steady_clock::now() < until) {
    for (const auto& e : page.events()) {
      if (e["event"] != "e2e:order") continue;
      payloads.push_back(e.contains("fetch") ? page.get(std::string(kChannel) + "/event/" + e["fetch"].dump()).json()
                                             : e["payload"]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(payloads == (std::vector<Json>{1, 2, 3, 4, 5, large, "last"})) << payloads.size() << " events";

  // 10 MB: dropped by the engine when sent whole, whole through the pieces.
  ASSERT_EQ(page.listen("e2e:big", 3), 200);
  const std::string big_payload(10 * 1024 * 1024, 'b');
  const std::string big_body = Json{{"event", "e2e:big"}, {"payload", big_payload}}.dump();
  Answer whole = page.post(std::string(kChannel) + "/call/plugin%3Aevent%7Cemit", big_body);
  EXPECT_EQ(whole.header["dropped_body"], true);
  EXPECT_EQ(whole.header["status"], 400);
  Answer pieces = page.call_in_pieces("plugin:event|emit", big_body, 1);
  EXPECT_EQ(pieces.header["status"], 200) << pieces.body;
  std::string arrived;
  for (const auto& e : page.events_until("e2e:big"))
    if (e["event"] == "e2e:big" && e.contains("fetch"))
      arrived = page.get(std::string(kChannel) + "/event/" + e["fetch"].dump()).json().get<std::string>();
  EXPECT_EQ(arrived.size(), big_payload.size());
  EXPECT_TRUE(arrived == big_payload);

  // The badge's title on the real window.
  EXPECT_EQ(page.call("set_taskbar_badge", {{"count", 3}}).header["status"], 200);
  EXPECT_EQ(page.send({{"op", "window"}}).header["title"], "(3) Tessle Chat");

  // Focus regained: the page hears the host's reopen event.
  ASSERT_EQ(page.listen("tessle:app-reopen", 4), 200);
  page.send({{"op", "blur"}});
  page.send({{"op", "focus"}});
  page.events_until("tessle:app-reopen");

  // Other origins, new windows, permissions.
  EXPECT_EQ(page.send({{"op", "navigate"}, {"url", "https://evil.example/"}}).header["started"], false);
  EXPECT_EQ(page.send({{"op", "new_window"}, {"url", "https://example.com/"}}).header["handled"], true);
  for (int kind : {1, 2, 5})  // microphone, camera, notifications
    EXPECT_EQ(page.send({{"op", "permission"}, {"kind", kind}}).header["state"], 2) << kind;

  // A failed engine process: logged, the page loaded again once.
  page.send({{"op", "fail_process"}, {"kind", 1}});
  page.send({{"op", "fail_process"}, {"kind", 1}});
  EXPECT_EQ(page.send({{"op", "state"}}).header["reloads"], 1);

  // Closing main ends the process with 0.
  page.send({{"op", "close"}});
  EXPECT_EQ(tessle.wait(60), 0u) << read_file(stage.folder() / "stderr.txt");
}

TEST(TessleExe, ASecondLaunchHandsOverAndEndsWithZero) {
  Stage stage(true);
  Running running(stage);
  auto& [tessle, page] = running;
  ASSERT_TRUE(page.connected()) << read_file(stage.folder() / "stderr.txt");
  ASSERT_EQ(page.listen("single-instance", 1), 200);
  {
    Process second(stage.exe(), pipe_name(), stage.folder() / "second.txt");
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.wait(60), 0u) << read_file(stage.folder() / "second.txt");
  }
  page.events_until("single-instance");
  page.send({{"op", "close"}});
  EXPECT_EQ(tessle.wait(60), 0u);
}

TEST(TessleExe, WithoutAnyRuntimeTheSetUpFailsNamingIt) {
  Stage stage(false);
  Process tessle(stage.exe(), pipe_name(), stage.folder() / "stderr.txt");
  ASSERT_TRUE(tessle.started());
  auto code = tessle.wait(60);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 101u);
  const std::string err = read_file(stage.folder() / "stderr.txt");
  EXPECT_NE(err.find("Failed to setup app: " + std::string(casement::runtime::win32::kMissingRuntimeText)),
            std::string::npos)
      << err;
}

// The installed runtime's path: the client library in the version folder
// that the update client's registry value names.
TEST(TessleExe, FindsAnInstalledRuntimeThroughTheRegistry) {
  Stage stage(false);
  const fs::path version = stage.folder() / "runtime" / "120.0.2210.91";
  fs::create_directories(version / "EBWebView" / "x64");
  fs::copy_file(windows_path(STANDIN_DLL_PATH), version / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll");
  const std::wstring key = std::wstring(casement::runtime::win32::kClientStateKey) +
                           casement::runtime::win32::kChannels[0];
  casement::win32::UniqueKey opened;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr,
                            opened.put(), nullptr),
            ERROR_SUCCESS);
  const std::wstring value = version.wstring();
  RegSetValueExW(opened.get(), casement::runtime::win32::kClientStateValue, 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  struct Cleanup {
    std::wstring key;
    ~Cleanup() { RegDeleteKeyExW(HKEY_CURRENT_USER, key.c_str(), KEY_WOW64_32KEY, 0); }
  } cleanup{key};

  Running running(stage);
  auto& [tessle, page] = running;
  ASSERT_TRUE(page.connected()) << read_file(stage.folder() / "stderr.txt");
  Json state = page.send({{"op", "state"}}).header;
  EXPECT_EQ(state["entry"], "installed");
  EXPECT_EQ(state["runtime_type"], 0);
  EXPECT_EQ(page.get("http://casement.localhost/index.html").header["status"], 200);
  page.send({{"op", "close"}});
  EXPECT_EQ(tessle.wait(60), 0u);
}

}  // namespace
