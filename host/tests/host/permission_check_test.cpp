#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "casement/log.hpp"
#include "casement/runtime/mock.hpp"
#include "context/app_context.hpp"
#include "main/startup.hpp"
#include "test_support/shell.hpp"
#include "test_support/temp_dir.hpp"

using casement::Json;

TEST(PermissionCheck, TheHostRefusesUngrantedCommandsOfRegisteredPlugins) {
  test_support::TempDir tmp;
  test_support::ScopedEnv data("XDG_DATA_HOME", tmp.path().string());
  test_support::ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.path().string());
  auto system = casement::runtime::mock::System::create();
  auto started = tessle::host::start({.runtime = system->factory(), .origins = casement::runtime::mock::origins()});
  ASSERT_TRUE(started) << started.error().line.value_or("");
  test_support::RunningApp app(std::move(*started), system);
  auto names = app.handle().plugin_names();
  ASSERT_NE(std::find(names.begin(), names.end(), "log"), names.end());

  const std::pair<const char*, Json> calls[] = {
      {"plugin:log|log", Json{{"level", 3}, {"message", "hi"}}},
      {"plugin:window|minimize", Json{{"label", "main"}}},
      {"plugin:core:window|show", Json{{"label", "main"}}},
  };
  for (const auto& [command, args] : calls) {
    auto answer = system->invoke_wait("main", command, args);
    EXPECT_FALSE(answer.ok) << command;
    EXPECT_EQ(std::get<Json>(answer.value), Json(std::string("Command ") + command + " not allowed by ACL"));
  }
  // A remote page in `main` is refused what local content is granted.
  auto remote = system->invoke_wait("main", "plugin:window|show", Json::object(),
                                    casement::Origin::remote("https://any.example/"));
  EXPECT_EQ(std::get<Json>(remote.value), Json("Command plugin:window|show not allowed by ACL"));
  app.stop(0);
  casement::log::set_sink(nullptr);
}

TEST(PermissionCheck, TheHostsOwnCommandsGoStraightToItsHandler) {
  auto context = tessle::context::build_context(casement::custom_scheme_origins());
  ASSERT_TRUE(context) << context.error().message;
  std::mutex mutex;
  std::vector<std::string> handled;
  auto running = test_support::make_shell({.context = std::move(*context),
                                           .handler = [&](const casement::AppHandle&, casement::Invoke& call) {
                                             std::lock_guard lock(mutex);
                                             handled.push_back(call.command);
                                             call.resolver.resolve(nullptr);
                                             return true;
                                           }});
  ASSERT_TRUE(running);
  auto* system = &running->system();
  for (const char* command : {"set_taskbar_badge", "send_native_notification"}) {
    auto answer = system->invoke_wait("main", command, Json{{"count", 3}});
    EXPECT_TRUE(answer.ok) << command;
  }
  std::lock_guard lock(mutex);
  EXPECT_EQ(handled, (std::vector<std::string>{"set_taskbar_badge", "send_native_notification"}));
}
