#include "context/configuration.hpp"

#include "casement/origins.hpp"
#include "tessle/build_settings.hpp"

namespace tessle::context {

using casement::Json;

namespace {

std::string https(const char* host) { return std::string("https://") + host; }
std::string any_under(const char* scheme, const char* domain) { return std::string(scheme) + "://*." + domain; }

// The shell's local origins as the page sees them; their form depends on the
// platform's web view (WebKitGTK: "ipc://localhost", WebView2:
// "http://ipc.localhost"), so the shell says what they are.
std::string scheme_source(std::string_view scheme) { return std::string(scheme) + ":"; }

std::string directive(const char* name, std::initializer_list<std::string> sources) {
  std::string d = name;
  for (const auto& s : sources) d += " " + s;
  return d;
}

casement::WindowSettings main_window() {
  casement::WindowSettings w;
  w.label = "main";
  w.url = {casement::WindowUrl::Kind::App, "index.html"};
  w.title = "Tessle";
  w.maximized = true;
  return w;
}

}  // namespace

std::string content_security_policy(const casement::Origins& origins) {
  using namespace tessle::build;
  const std::string storage = any_under("https", kObjectStorageDomain);
  const std::string maker = any_under("https", kMakerDomain);
  const std::string asset_scheme = scheme_source(casement::origins::kAssetScheme);
  const std::string image_sources[] = {"'self'", "data:", "blob:", asset_scheme, origins.asset,
                                       storage};
  auto media = [&](const char* name) {
    std::string d = name;
    for (const auto& s : image_sources) d += " " + s;
    return d;
  };
  std::string directives[] = {
      directive("default-src", {"'self'"}),
      media("img-src"),
      media("media-src"),
      directive("style-src", {"'self'", "'unsafe-inline'", https(kFontStylesheetHost)}),
      directive("font-src", {"'self'", https(kFontFileHost), "data:"}),
      directive("connect-src",
                {"data:", "blob:", scheme_source(casement::origins::kChannelScheme), asset_scheme,
                 origins.asset, origins.channel,
                 origins.page,
                 https(kAdminApiHostStaging), https(kAdminApiHostDevelopment), https(kOfficeResourceHost),
                 any_under("https", kErrorReportingDomain), https(kIdentityProviderHost),
                 any_under("wss", kMakerDomain), any_under("wss", kTelephonyDomain), https(kAdminApiHostProduction),
                 storage, https(kAppApiHostUs), maker}),
      directive("worker-src",
                {"'self'", scheme_source(casement::origins::kShellScheme), "blob:", maker, https(kPackageCdnHost)}),
      directive("script-src", {"'self'", https(kPackageCdnHost)}),
  };
  std::string policy;
  for (const auto& d : directives) {
    if (!policy.empty()) policy += "; ";
    policy += d;
  }
  policy += ";";
  return policy;
}

casement::Result<casement::AppConfiguration> make_configuration(const casement::Origins& origins) {
  casement::AppConfiguration config;
  config.productName = kProductName;
  config.version = kVersion;
  config.identifier = tessle::build::kIdentifier;
  config.windows.push_back(main_window());

  auto& security = config.security;
  security.csp = content_security_policy(origins);
  security.freezePrototype = false;
  security.dangerousDisableAssetCspModification = false;
  security.assetProtocol = {false, {}};
  security.isolation = false;
  security.headers.crossOriginEmbedderPolicy = "require-corp";
  security.headers.crossOriginOpenerPolicy = "same-origin";

  auto dev_url = casement::Url::parse("http://localhost:4200/");
  if (!dev_url) return casement::fail("the development address does not parse");
  config.build.devUrl = *dev_url;
  config.build.frontendDist = "../dist";

  config.bundle.icon = {"icons/32x32.png", "icons/128x128.png", "icons/256x256.png", "icons/icon.icns",
                        "icons/icon.ico"};
  config.bundle.webviewInstallMode = casement::BundleConfig::WebviewInstall::DownloadBootstrapper;
  config.bundle.webviewInstallSilent = true;

  config.plugins["deep-link"] = Json{{"desktop", Json{{"schemes", Json::array({kDeepLinkScheme})}}}};
  config.plugins["updater"] = Json{
      {"active", true},
      {"dialog", true},
      {"endpoints", Json::array({https(tessle::build::kUpdateHost) + "/desktop-app/updates/latest.json"})},
      {"pubkey", tessle::build::kUpdaterPublicKey},
      {"windows", Json{{"installMode", "passive"}}},
      {"dangerousInsecureTransportProtocol", true},
  };
  config.plugins["fs"] = Json{{"requireLiteralLeadingDot", false}};
  config.plugins["notifications"] = Json{{"permissions", Json::array({"*"})}};
  config.plugins["process"] = Json{{"permissions", Json::array({"*"})}};
  return config;
}

casement::Result<casement::PackageIdentity> make_package_identity() {
  auto version = casement::Version::parse(kVersion);
  if (!version) return casement::fail(std::string("the version ") + kVersion + " does not parse");
  return casement::PackageIdentity{kProductName, *version, "you", std::string(kProductTitle), kProductName};
}

}  // namespace tessle::context
