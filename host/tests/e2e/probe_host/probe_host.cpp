// The real host with a test interface build: the same start-up, plugins,
// configuration and runtime as the `tessle` executable; the embedded
// interface is the probe page, and one plugin more lets the page report to
// the test that runs it.

#include <glib.h>

#include <cstdlib>
#include <string>

#include "casement/acl/authority.hpp"
#include "casement/ascii.hpp"
#include "context/app_context.hpp"
#include "main/platform_runtime.hpp"
#include "main/startup.hpp"
#include "memory_assets.hpp"
#include "probe_plugin.hpp"

namespace probe {
std::string_view ui_index();
std::string_view ui_probe_js();
std::string_view ui_listed_inline();
std::string_view ui_frame();
std::string_view ui_bench_page();
std::string_view ui_load_js();
std::string_view ui_roundtrip_js();
std::string_view ui_files_js();
}  // namespace probe

namespace {

using probe::MemoryAssets;

std::string sha256_source(std::string_view text) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string source = std::string("'sha256-") + base64 + "'";
  g_free(base64);
  return source;
}

void replace(std::string& text, std::string_view marker, std::string_view with) {
  auto at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), with);
}

// The probe page, its module script, and the hash of every script the page's
// policy lists: the module (a script asset), the watching inline script and
// the frame's script (page hashes). The other inline script is not listed.
std::shared_ptr<casement::AssetProvider> probe_assets(const std::string& scenario) {
  // The benchmarks' pages: the bare program's, with the bridge's calls.
  if (scenario == "bench-load" || scenario == "bench-roundtrip" || scenario == "bench-files") {
    std::string_view script = scenario == "bench-load"        ? probe::ui_load_js()
                              : scenario == "bench-roundtrip" ? probe::ui_roundtrip_js()
                                                              : probe::ui_files_js();
    std::string page(probe::ui_bench_page());
    replace(page, "{{SCRIPT}}", script);
    return std::make_shared<MemoryAssets>(
        std::vector<MemoryAssets::File>{{"/index.html", page}}, std::vector<std::string>{},
        std::map<std::string, std::vector<std::string>>{{"/index.html", {sha256_source(script)}}});
  }
  std::string page(probe::ui_index());
  replace(page, "{{LISTED_INLINE}}", probe::ui_listed_inline());
  replace(page, "{{FRAME}}", casement::markup_escaped("<script>" + std::string(probe::ui_frame()) + "</script>"));
  std::string module(probe::ui_probe_js());
  return std::make_shared<MemoryAssets>(
      std::vector<MemoryAssets::File>{{"/index.html", page}, {"/assets/probe.js", module}},
      std::vector<std::string>{sha256_source(module)},
      std::map<std::string, std::vector<std::string>>{
          {"/index.html", {sha256_source(probe::ui_listed_inline()), sha256_source(probe::ui_frame())}}});
}

// The probe plugin is granted to local content in `main`. Everything else is
// the context's own checker's to decide; without one (a build that has no
// capability yet) the same rule stands in for it.
class ProbeAuthority final : public casement::acl::PermissionAuthority {
 public:
  explicit ProbeAuthority(std::shared_ptr<const casement::acl::PermissionAuthority> real) : real_(std::move(real)) {}

  casement::Result<casement::CommandScopes> resolve(std::string_view key,
                                                    const casement::acl::CallSite& site) const override {
    if (real_ && !key.starts_with("plugin:probe|")) return real_->resolve(key, site);
    if (site.origin.is_local() && site.window == "main") return casement::CommandScopes{};
    return casement::fail(casement::acl::not_allowed_text(key));
  }

 private:
  std::shared_ptr<const casement::acl::PermissionAuthority> real_;
};

}  // namespace

int main() {
  const char* s = std::getenv(probe::kScenarioVariable);
  const std::string scenario = s ? s : "start";
  tessle::host::run({
      .runtime = tessle::host::platform_runtime(),
      .origins = tessle::host::platform_origins(),
      .make_context =
          [scenario]() -> casement::Result<casement::Context> {
        auto context = tessle::context::build_context(tessle::host::platform_origins());
        if (!context) return context;
        context->assetProvider = probe_assets(scenario);
        context->permissionAuthority = std::make_shared<ProbeAuthority>(context->permissionAuthority);
        return context;
      },
      .extend = [](casement::Builder& builder) { builder.plugin(probe::make_plugin()); },
  });
}
