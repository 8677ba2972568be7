// The page's file commands with the window's real capability and scopes, on
// the mock runtime: a home folder of the test's own stands for the user's.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "casement/app.hpp"
#include "test_support/host_app.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/wait.hpp"

namespace fs = std::filesystem;
using casement::Bytes;
using casement::InvokeResponse;
using casement::Json;
using test_support::text_of;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

class FsCommands : public ::testing::Test {
 protected:
  FsCommands() : app_({nullptr, nullptr}) {
    cache_ = home_.path() / ".cache" / app_.handle().config().identifier;
    fs::create_directories(cache_);
    fs::create_directories(home_.path() / "Downloads");
  }

  InvokeResponse call(const std::string& command, Json args) { return app_.call("plugin:fs|" + command, std::move(args)); }
  InvokeResponse write(const std::string& path, std::string_view data, Json options = Json::object()) {
    return app_.system().invoke_wait("main", "plugin:fs|write_file", bytes_of(data), casement::Origin::local(),
                                     Json{{"path", path}, {"options", std::move(options)}});
  }
  static Json in_cache() { return Json{{"baseDir", "AppCache"}}; }

  test_support::TempDir home_;
  test_support::ScopedEnv home_env_{"HOME", home_.path().string()};
  test_support::ScopedEnv cache_env_{"XDG_CACHE_HOME", std::nullopt};
  test_support::ScopedEnv download_env_{"XDG_DOWNLOAD_DIR", std::nullopt};
  test_support::ScopedEnv config_env_{"XDG_CONFIG_HOME", (home_.path() / ".config").string()};
  test_support::HostApp app_;
  fs::path cache_;
};

// The attachment cache's road: folder, file, read back, list, remove.
TEST_F(FsCommands, KeepTheAttachmentCacheThroughItsWholeRoad) {
  auto dir = app_.call("plugin:path|resolve_directory", Json{{"directory", "AppCache"}});
  ASSERT_TRUE(dir.ok) << text_of(dir);
  EXPECT_EQ(std::get<Json>(dir.value), cache_.string());

  auto made = call("mkdir", Json{{"path", "ChatMedia/c1/m2"}, {"options", {{"baseDir", "AppCache"}, {"recursive", true}}}});
  ASSERT_TRUE(made.ok) << text_of(made);
  std::string data(1 << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  auto wrote = write("ChatMedia/c1/m2/a.bin", data, in_cache());
  ASSERT_TRUE(wrote.ok) << text_of(wrote);

  auto exists = call("exists", Json{{"path", "ChatMedia/c1/m2/a.bin"}, {"options", in_cache()}});
  EXPECT_EQ(std::get<Json>(exists.value), true);
  auto stat = call("stat", Json{{"path", (cache_ / "ChatMedia/c1/m2/a.bin").string()}});
  ASSERT_TRUE(stat.ok) << text_of(stat);
  EXPECT_EQ(std::get<Json>(stat.value)["size"], data.size());
  EXPECT_EQ(std::get<Json>(stat.value)["isFile"], true);

  auto read = call("read_file", Json{{"path", "ChatMedia/c1/m2/a.bin"}, {"options", in_cache()}});
  ASSERT_TRUE(read.ok) << text_of(read);
  ASSERT_TRUE(std::holds_alternative<Bytes>(read.value)) << "file bytes travel raw";
  EXPECT_TRUE(std::get<Bytes>(read.value) == bytes_of(data));

  auto listed = call("read_dir", Json{{"path", "ChatMedia/c1/m2"}, {"options", in_cache()}});
  EXPECT_EQ(std::get<Json>(listed.value),
            Json::parse(R"([{"name":"a.bin","isDirectory":false,"isFile":true,"isSymlink":false}])"));

  auto kept = call("remove", Json{{"path", "ChatMedia/c1"}, {"options", in_cache()}});
  EXPECT_FALSE(kept.ok);
  EXPECT_TRUE(text_of(kept).starts_with("not empty: ")) << text_of(kept);
  auto removed = call("remove", Json{{"path", "ChatMedia/c1"}, {"options", {{"baseDir", "AppCache"}, {"recursive", true}}}});
  EXPECT_TRUE(removed.ok) << text_of(removed);
  EXPECT_FALSE(fs::exists(cache_ / "ChatMedia/c1"));
  auto gone = call("exists", Json{{"path", "ChatMedia/c1/m2/a.bin"}, {"options", in_cache()}});
  EXPECT_EQ(std::get<Json>(gone.value), false);
}

// Every command refuses what is out of reach, with the kind first, and
// touches nothing.
TEST_F(FsCommands, RefuseEveryPathOutOfReachAndTouchNothing) {
  const fs::path outside = home_.path() / "outside";
  fs::create_directories(outside / "deep");
  std::ofstream(outside / "secret") << "secret";
  fs::create_directory_symlink(outside, cache_ / "link");
  fs::create_directories(home_.path() / "sub");

  struct Case {
    const char* what;
    Json path;  // the argument `path`
    Json options;
    const char* starts;
  };
  std::string nul("ChatMedia/a");
  nul += '\0';
  nul += "b";
  const Case cases[] = {
      {"a parent step", "..", in_cache(), "invalid path: \"..\" is not accepted"},
      {"a climb out of the cache", "$APPCACHE/../../etc/passwd", Json::object(), "invalid path: \"..\""},
      {"a climb with a base", "ChatMedia/../../../outside/secret", in_cache(), "invalid path: \"..\""},
      {"a link out of scope", "link/secret", in_cache(), "not allowed: "},
      {"a NUL byte", nul, in_cache(), "invalid path: it holds a NUL byte"},
      {"a 64 KB path", "ChatMedia/" + std::string(64 * 1024, 'a'), in_cache(), "invalid path: it is longer than"},
      {"a relative path without a base", "ChatMedia/x", Json::object(), "invalid path: a relative path needs"},
      {"a file in a sub-folder of home", (home_.path() / "sub/x").string(), Json::object(), "not allowed: "},
      {"a folder outside", (outside / "deep").string(), Json::object(), "not allowed: "},
  };
  const std::vector<std::pair<std::string, Json>> commands = {
      {"exists", {}}, {"stat", {}}, {"lstat", {}}, {"size", {}}, {"read_dir", {}}, {"read_file", {}},
      {"read_text_file", {}}, {"read_text_file_lines", {}}, {"mkdir", {}}, {"remove", {}}, {"truncate", {}},
      {"open", {}}, {"create", {}}, {"write_text_file", {{"data", "x"}}},
  };
  for (const auto& c : cases) {
    for (const auto& [command, extra] : commands) {
      Json args = extra.is_object() ? extra : Json::object();
      args["path"] = c.path;
      args["options"] = c.options;
      auto r = call(command, args);
      EXPECT_FALSE(r.ok) << command << " with " << c.what;
      EXPECT_TRUE(text_of(r).starts_with(c.starts)) << command << " with " << c.what << ": " << text_of(r);
    }
    auto w = write(c.path.get<std::string>(), "x", c.options);
    EXPECT_TRUE(text_of(w).starts_with(c.starts)) << "write_file with " << c.what << ": " << text_of(w);
    Json pair{{"options", {{"fromPathBaseDir", c.options.value("baseDir", Json())},
                           {"oldPathBaseDir", c.options.value("baseDir", Json())}}}};
    for (const char* two : {"copy_file", "rename"}) {
      Json args = pair;
      args[std::string(two) == "copy_file" ? "fromPath" : "oldPath"] = c.path;
      args[std::string(two) == "copy_file" ? "toPath" : "newPath"] = (cache_ / "copy").string();
      EXPECT_TRUE(text_of(call(two, args)).starts_with(c.starts)) << two << " with " << c.what;
    }
    auto watched = call("watch", Json{{"paths", {c.path}}, {"options", c.options}});
    EXPECT_TRUE(text_of(watched).starts_with(c.starts)) << "watch with " << c.what << ": " << text_of(watched);
  }
  EXPECT_EQ(slurp(outside / "secret"), "secret");
  EXPECT_FALSE(fs::exists(outside / "x"));
  EXPECT_FALSE(fs::exists(cache_ / "copy"));
  EXPECT_TRUE(fs::is_empty(home_.path() / "sub"));
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 2);

  // "$HOME/*" names the folder, not what is in it: a recursive removal
  // stops before it touches anything.
  std::ofstream(home_.path() / "sub" / "kept") << "kept";
  auto removed = call("remove", Json{{"path", (home_.path() / "sub").string()}, {"options", {{"recursive", true}}}});
  EXPECT_EQ(text_of(removed), "not allowed: " + (home_.path() / "sub" / "kept").string() +
                                  " (matches no path scope entry of this window)");
  EXPECT_EQ(slurp(home_.path() / "sub" / "kept"), "kept");

  // The scope names the direct entries of home and Downloads: those pass.
  EXPECT_TRUE(write((home_.path() / "note.txt").string(), "hi").ok);
  EXPECT_TRUE(write((home_.path() / "Downloads" / ".hidden").string(), "hi").ok) << "wildcards take dot names";
}

// The errors a page acts on, each with its kind first.
TEST_F(FsCommands, NameEachFailureThePageCanActOn) {
  fs::create_directories(cache_ / "dir/inner");
  std::ofstream(cache_ / "file") << "x";
  struct Case {
    const char* command;
    Json args;
    const char* starts;
  };
  const Case cases[] = {
      {"read_file", {{"path", "missing"}}, "not found: "},
      {"mkdir", {{"path", "dir"}}, "already exists: "},
      {"read_dir", {{"path", "file"}}, "not a directory: "},
      {"read_file", {{"path", "dir"}}, "is a directory: "},
      {"remove", {{"path", "dir"}}, "not empty: "},
      {"read_file", {{"path", "file/x"}}, "not a directory: "},
  };
  for (const auto& c : cases) {
    Json args = c.args;
    args["options"] = in_cache();
    auto r = call(c.command, args);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(text_of(r).starts_with(c.starts)) << c.command << ": " << text_of(r);
  }
  auto exists_new = write("file", "y", {{"baseDir", "AppCache"}, {"createNew", true}});
  EXPECT_TRUE(text_of(exists_new).starts_with("already exists: ")) << text_of(exists_new);
  auto json_body = call("write_file", Json{{"path", "file"}, {"data", {1, 2, 3}}, {"options", in_cache()}});
  EXPECT_EQ(text_of(json_body), "the file's bytes must come as the call's raw body");
  EXPECT_EQ(slurp(cache_ / "file"), "x");
}

// A link swapped in for a folder of the path, over and over, while the page
// writes: no byte ever lands outside.
TEST_F(FsCommands, NeverFollowALinkSwappedInAfterTheCheck) {
  const fs::path outside = home_.path() / "elsewhere";
  fs::create_directories(outside);
  const fs::path sub = cache_ / "ChatMedia" / "sub";
  fs::create_directories(sub);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const fs::path real = cache_ / "ChatMedia" / "real";
    const fs::path link = cache_ / "ChatMedia" / "lnk";
    fs::create_directories(real);
    fs::create_directory_symlink(outside, link);
    fs::path aside = cache_ / "ChatMedia" / "aside";
    while (!stop) {
      // sub is a folder, then a link out, then a folder again.
      std::rename(sub.c_str(), aside.c_str());
      std::rename(link.c_str(), sub.c_str());
      std::rename(sub.c_str(), link.c_str());
      std::rename(aside.c_str(), sub.c_str());
    }
  });
  int refused = 0;
  for (int i = 0; i < 400; ++i) {
    auto r = write("ChatMedia/sub/f" + std::to_string(i % 8), "payload", in_cache());
    if (!r.ok) ++refused;
  }
  stop = true;
  swapper.join();
  EXPECT_TRUE(fs::is_empty(outside)) << "a write went through the link";
  RecordProperty("refused", refused);
}

// Opened files are the page's: read, write and seek through the id, closed
// by resources|close, and gone with the page.
TEST_F(FsCommands, KeepOpenFilesAsThePagesResources) {
  auto rid = call("create", Json{{"path", "held.txt"}, {"options", in_cache()}});
  ASSERT_TRUE(rid.ok) << text_of(rid);
  const auto id = std::get<Json>(rid.value).get<std::uint64_t>();
  auto wrote = app_.system().invoke_wait("main", "plugin:fs|write", bytes_of("hello world"), casement::Origin::local(),
                                         Json{{"rid", id}});
  ASSERT_TRUE(wrote.ok) << text_of(wrote);
  EXPECT_EQ(std::get<Json>(wrote.value), 11);
  auto seek = call("seek", Json{{"rid", id}, {"offset", 6}, {"whence", "start"}});
  ASSERT_TRUE(seek.ok) << text_of(seek);
  EXPECT_EQ(std::get<Json>(seek.value), 6);
  auto read = call("read", Json{{"rid", id}, {"len", 100u}});
  ASSERT_TRUE(read.ok) << text_of(read);
  EXPECT_TRUE(std::get<Bytes>(read.value) == bytes_of("world"));
  EXPECT_EQ(std::get<Json>(call("fstat", Json{{"rid", id}}).value)["size"], 11);
  EXPECT_TRUE(call("ftruncate", Json{{"rid", id}, {"len", 5}}).ok);
  EXPECT_EQ(app_.handle().resources().count("main"), 1u);

  auto closed = app_.call("plugin:resources|close", Json{{"rid", id}});
  EXPECT_TRUE(closed.ok) << text_of(closed);
  EXPECT_EQ(text_of(call("read", Json{{"rid", id}, {"len", 1u}})), casement::kNoResourceText);
  EXPECT_EQ(slurp(cache_ / "held.txt"), "hello");

  // Lines, and a reader left open that its page's new document closes.
  std::ofstream(cache_ / "lines.txt") << "one\r\ntwo\nthree";
  auto lines = call("read_text_file_lines", Json{{"path", "lines.txt"}, {"options", in_cache()}});
  const auto lid = std::get<Json>(lines.value).get<std::uint64_t>();
  Json seen = Json::array();
  for (int i = 0; i < 4; ++i) seen.push_back(std::get<Json>(call("read_text_file_lines_next", Json{{"rid", lid}}).value));
  EXPECT_EQ(seen, Json::parse(R"(["one","two","three",null])"));
  EXPECT_EQ(app_.handle().resources().count("main"), 1u);
  auto handle = app_.handle();
  app_.system().user_close("main");
  EXPECT_TRUE(test_support::wait_until([&] { return handle.resources().count("main") == 0; }));
}

// A watch sends the page what changes below it, until unwatch.
TEST_F(FsCommands, WatchSendsChangesUntilUnwatched) {
  fs::create_directories(cache_ / "w");
  ASSERT_TRUE(app_.call("plugin:event|listen", Json{{"event", "casement://fs-watch"}, {"handler", 1}}).ok);
  auto rid = call("watch", Json{{"paths", {"w"}}, {"options", {{"baseDir", "AppCache"}, {"recursive", true}}}});
  ASSERT_TRUE(rid.ok) << text_of(rid);
  std::ofstream(cache_ / "w" / "new.txt") << "x";
  auto events = app_.events(1);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].name, "casement://fs-watch");
  EXPECT_EQ(events[0].payload["id"], std::get<Json>(rid.value));
  EXPECT_EQ(events[0].payload["kind"], "create");
  EXPECT_EQ(events[0].payload["paths"][0], (cache_ / "w" / "new.txt").string());

  EXPECT_TRUE(call("unwatch", Json{{"rid", std::get<Json>(rid.value)}}).ok);
  app_.settle();
  app_.system().clear_events();
  std::ofstream(cache_ / "w" / "later.txt") << "x";
  app_.settle();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // no event may come: nothing to wait on
  app_.settle();
  EXPECT_TRUE(app_.events().empty());
}

// The writer that the interrupted-write test kills: this test program again,
// run with TESSLE_FS_WRITER set, writing the file over and over.
TEST(FsChild, WriteFileUntilKilled) {
  const char* size = std::getenv("TESSLE_FS_WRITER");
  if (!size) GTEST_SKIP() << "run by FsCommands.AnInterruptedWriteLeavesTheOldFileOrTheNew only";
  test_support::HostApp writer({nullptr, nullptr});
  const std::string text(std::stoul(size), 'n');
  for (;;)
    writer.system().invoke_wait("main", "plugin:fs|write_file", bytes_of(text), casement::Origin::local(),
                                Json{{"path", "doc"}, {"options", {{"baseDir", "AppCache"}}}});
}

// write_file replaces the file whole: a writer killed in the middle leaves
// the old content or the new one, never a mix.
TEST_F(FsCommands, AnInterruptedWriteLeavesTheOldFileOrTheNew) {
  const std::string old_text(4 << 20, 'o');
  const std::string new_text(4 << 20, 'n');
  std::ofstream(cache_ / "doc") << old_text;
  int saw_new = 0;
  for (int round = 0; round < 6; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A new program, not a copy of this one's threads.
      setenv("TESSLE_FS_WRITER", std::to_string(new_text.size()).c_str(), 1);
      execl("/proc/self/exe", "host_tests", "--gtest_filter=FsChild.WriteFileUntilKilled", nullptr);
      _exit(127);
    }
    // Killed once it has begun to write, at a later moment each round.
    ASSERT_TRUE(test_support::wait_until([&] {
      for (const auto& e : fs::directory_iterator(cache_))
        if (e.path().filename().string().ends_with(".tmp")) return true;
      return slurp(cache_ / "doc") == new_text;
    }, std::chrono::seconds(20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * round));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string now = slurp(cache_ / "doc");
    EXPECT_TRUE(now == old_text || now == new_text) << "a mix of " << now.size() << " bytes";
    saw_new += now == new_text;
  }
  RecordProperty("rounds_with_the_new_file", saw_new);
}

// A full file system: a clear error, and the old file whole.
TEST_F(FsCommands, AFullFileSystemGivesAClearErrorAndKeepsTheOldFile) {
  const fs::path media = cache_ / "ChatMedia";
  fs::create_directories(media);
  if (mount("tmpfs", media.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "mounting a small tmpfs is not permitted here (needs root): " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{media};
  ASSERT_TRUE(write("ChatMedia/keep", std::string(600 * 1024, 'k'), in_cache()).ok);
  auto full = write("ChatMedia/keep", std::string(600 * 1024, 'n'), in_cache());
  EXPECT_FALSE(full.ok);
  EXPECT_EQ(text_of(full), "no space left on the device: " + (media / "keep").string());
  EXPECT_EQ(slurp(media / "keep"), std::string(600 * 1024, 'k'));
  EXPECT_EQ(std::distance(fs::directory_iterator(media), fs::directory_iterator()), 1) << "the temporary file stays";
}

}  // namespace

namespace {

// A save pick is consent to write that one path; an open pick to read; a
// cancel answers null and grants nothing.
TEST_F(FsCommands, ADialogPickWidensTheScopeForThatPathAlone) {
  const fs::path docs = home_.path() / "Documents";
  fs::create_directories(docs);
  std::ofstream(docs / "in.txt") << "in";
  std::vector<casement::FileDialogRequest> asked;
  std::vector<std::optional<std::vector<std::string>>> answers = {
      std::vector<std::string>{(docs / "report.txt").string()}, std::nullopt,
      std::vector<std::string>{(docs / "in.txt").string()}};
  app_.system().answer_file_dialogs([&](const std::string&, const casement::FileDialogRequest& r) {
    asked.push_back(r);
    auto a = answers.front();
    answers.erase(answers.begin());
    return a;
  });

  auto saved = app_.call("plugin:dialog|save",
                         Json{{"options", {{"title", "Save report"}, {"defaultPath", docs.string()},
                                           {"filters", {{{"name", "Text"}, {"extensions", {"txt"}}}}}}}});
  ASSERT_TRUE(saved.ok) << text_of(saved);
  EXPECT_EQ(std::get<Json>(saved.value), (docs / "report.txt").string());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, casement::FileDialogRequest::Kind::Save);
  EXPECT_EQ(asked[0].title, "Save report");
  EXPECT_EQ(asked[0].filters.at(0).extensions, std::vector<std::string>{"txt"});

  EXPECT_TRUE(write((docs / "report.txt").string(), "report").ok);
  EXPECT_EQ(slurp(docs / "report.txt"), "report");
  EXPECT_TRUE(text_of(write((docs / "other.txt").string(), "x")).starts_with("not allowed: "));
  EXPECT_TRUE(text_of(call("read_file", Json{{"path", (docs / "report.txt").string()}})).starts_with("not allowed: "))
      << "a save pick is for writing";

  auto cancelled = app_.call("plugin:dialog|save", Json::object());
  EXPECT_EQ(std::get<Json>(cancelled.value), nullptr);

  auto opened = app_.call("plugin:dialog|open", Json{{"options", {{"multiple", true}}}});
  EXPECT_EQ(std::get<Json>(opened.value), Json::array({(docs / "in.txt").string()}));
  EXPECT_TRUE(std::get<Bytes>(call("read_file", Json{{"path", (docs / "in.txt").string()}}).value) == bytes_of("in"));
  EXPECT_TRUE(text_of(write((docs / "in.txt").string(), "x")).starts_with("not allowed: ")) << "an open pick is for reading";
}

// Dragged files reach the page under the shell's names; a drop makes its
// paths readable, a drag that only passes does not.
TEST_F(FsCommands, DroppedFilesReachThePageAndBecomeReadable) {
  const fs::path dropped = home_.path() / "Pictures" / "cat.png";
  fs::create_directories(dropped.parent_path());
  std::ofstream(dropped) << "png";
  for (const char* event : {"casement://drag-enter", "casement://drag-over", "casement://drag-drop",
                            "casement://drag-leave"})
    ASSERT_TRUE(app_.call("plugin:event|listen", Json{{"event", event}, {"handler", 1}}).ok);
  using Kind = casement::window_event::DragDrop::Kind;
  const std::vector<std::string> paths{dropped.string()};
  app_.system().user_drag("main", {Kind::Enter, paths, 10, 20});
  app_.system().user_drag("main", {Kind::Over, {}, 11, 21});
  app_.system().user_drag("main", {Kind::Leave, {}, 0, 0});
  app_.settle();
  EXPECT_TRUE(text_of(call("read_file", Json{{"path", dropped.string()}})).starts_with("not allowed: "));
  app_.system().user_drag("main", {Kind::Drop, paths, 12, 22});
  auto events = app_.events(4);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, "casement://drag-enter");
  EXPECT_EQ(events[0].payload, Json::parse(R"({"paths":[")" + dropped.string() + R"("],"position":{"x":10,"y":20}})"));
  EXPECT_EQ(events[1].name, "casement://drag-over");
  EXPECT_EQ(events[2].name, "casement://drag-leave");
  EXPECT_EQ(events[3].name, "casement://drag-drop");
  EXPECT_EQ(events[3].payload["position"], Json::parse(R"({"x":12,"y":22})"));
  EXPECT_TRUE(std::get<Bytes>(call("read_file", Json{{"path", dropped.string()}}).value) == bytes_of("png"));
}

}  // namespace
