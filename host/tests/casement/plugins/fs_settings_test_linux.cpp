// The file-system plugin's own setting, on a shell of its own: whether the
// scopes' wildcards take names that begin with a dot.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "casement/plugins/fs.hpp"
#include "test_support/shell.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
using casement::Json;

namespace {

// Grants every command with the one path scope entry "$HOME/*".
class HomeEntries final : public casement::acl::PermissionAuthority {
 public:
  casement::Result<casement::CommandScopes> resolve(std::string_view, const casement::acl::CallSite&) const override {
    return casement::CommandScopes{{&entry_}, {}};
  }

 private:
  Json entry_ = Json{{"path", "$HOME/*"}};
};

casement::Context context_with(Json settings) {
  auto context = test_support::minimal_context();
  context.config.plugins["fs"] = std::move(settings);
  context.permissionAuthority = std::make_shared<HomeEntries>();
  return context;
}

TEST(FsSettings, ALiteralLeadingDotComesFromTheSettings) {
  test_support::TempDir home;
  test_support::ScopedEnv env("HOME", home.path().string());
  std::ofstream(home.path() / ".hidden") << "h";
  std::ofstream(home.path() / "seen") << "s";
  for (bool literal : {false, true}) {
    auto shell = test_support::make_shell(
        {.context = context_with(Json{{"requireLiteralLeadingDot", literal}}), .plugins = {casement::plugins::fs::make()}});
    ASSERT_TRUE(shell);
    auto exists = [&](const char* name) {
      return shell->system().invoke_wait("main", "plugin:fs|exists", Json{{"path", (home.path() / name).string()}});
    };
    EXPECT_TRUE(exists("seen").ok);
    EXPECT_EQ(exists(".hidden").ok, !literal) << "requireLiteralLeadingDot " << literal;
  }
}

TEST(FsSettings, ASettingOfTheWrongKindFailsTheBuild) {
  auto system = casement::runtime::mock::System::create();
  test_support::ShellSpec spec{.context = context_with(Json{{"requireLiteralLeadingDot", "no"}}),
                               .plugins = {casement::plugins::fs::make()}};
  auto app = test_support::build_shell(spec, system);
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error().message,
            "plugin fs failed to initialise: the setting requireLiteralLeadingDot must be a boolean");
}

}  // namespace
