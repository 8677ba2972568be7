#pragma once

// The configuration record the shell is built from. The product fills it in
// (see the application context); the shell only reads it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "casement/json.hpp"
#include "casement/url.hpp"

namespace casement {

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };

struct Position {
  double x = 0;
  double y = 0;
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Where a window's page comes from: a path into the embedded assets, or an
// external address.
struct WindowUrl {
  enum class Kind { App, External } kind = Kind::App;
  std::string value;  // the asset path ("index.html") or the address
};

// Every key of a window's settings, in the record's order. Keys that concern
// other systems are carried so the record is complete; the runtimes read
// what applies to them.
struct WindowSettings {
  std::string label;
  bool create = true;
  WindowUrl url;
  std::optional<std::string> userAgent;
  bool dragDropEnabled = true;
  bool center = false;
  std::optional<double> x, y;
  double width = 800;
  double height = 600;
  std::optional<double> minWidth, minHeight, maxWidth, maxHeight;
  std::optional<Json> preventOverflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool alwaysOnBottom = false;
  bool alwaysOnTop = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  std::optional<std::string> windowClassname;
  std::optional<Theme> theme;
  TitleBarStyle titleBarStyle = TitleBarStyle::Visible;
  std::optional<Position> trafficLightPosition;
  bool hiddenTitle = false;
  bool acceptFirstMouse = false;
  std::optional<std::string> tabbingIdentifier;
  std::optional<std::string> additionalBrowserArgs;
  bool shadow = true;
  std::optional<Json> windowEffects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxyUrl;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  std::optional<bool> devtools;
  std::optional<Color> backgroundColor;
  std::optional<std::string> backgroundThrottling;
  bool javascriptDisabled = false;
  bool allowLinkPreview = true;
  bool disableInputAccessoryView = false;
};

// The headers the shell may add to every asset response, in their fixed
// order. An absent member is not sent.
struct HeaderConfig {
  std::optional<std::string> accessControlAllowCredentials;
  std::optional<std::string> accessControlAllowHeaders;
  std::optional<std::string> accessControlAllowMethods;
  std::optional<std::string> accessControlExposeHeaders;
  std::optional<std::string> accessControlMaxAge;
  std::optional<std::string> crossOriginEmbedderPolicy;
  std::optional<std::string> crossOriginOpenerPolicy;
  std::optional<std::string> crossOriginResourcePolicy;
  std::optional<std::string> permissionPolicy;
  std::optional<std::string> serviceWorkerAllowed;
  std::optional<std::string> timingAllowOrigin;
  std::optional<std::string> xContentTypeOptions;
  std::optional<std::string> custom;  // the shell's own header

  // (name, value) of every header that is set, in the fixed order.
  std::vector<std::pair<std::string, std::string>> set_headers() const;
};

struct AssetProtocolConfig {
  bool enabled = false;
  std::vector<std::string> scope;
};

struct SecurityConfig {
  std::string csp;                          // the policy text
  std::optional<std::string> devCsp;        // absent: the same policy in development
  bool freezePrototype = false;
  bool dangerousDisableAssetCspModification = false;
  AssetProtocolConfig assetProtocol;
  bool isolation = false;                   // no isolation layer
  std::vector<std::string> capabilities;    // none listed: the capability comes resolved
  HeaderConfig headers;
};

struct BuildConfig {
  std::optional<Url> devUrl;
  std::string frontendDist;
};

struct BundleConfig {
  std::vector<std::string> icon;
  enum class WebviewInstall { DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller, FixedRuntime };
  WebviewInstall webviewInstallMode = WebviewInstall::DownloadBootstrapper;
  bool webviewInstallSilent = true;
  std::optional<std::string> fixedRuntimePath;  // absent: the system's runtime
};

struct AppSwitches {
  bool withGlobalObject = false;
  bool macosPrivateApi = false;
  bool enableGtkAppId = false;
};

struct AppConfiguration {
  std::string productName;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  SecurityConfig security;
  std::optional<Json> trayIcon;
  AppSwitches app;
  BuildConfig build;
  BundleConfig bundle;
  // Plugin name -> its settings object. Byte-ordered, as the JSON maps are.
  std::map<std::string, Json> plugins;
};

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre;    // empty: none
  std::string build;  // empty: none

  // Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]".
  static std::optional<Version> parse(std::string_view text);
  std::string to_string() const;
  friend bool operator==(const Version&, const Version&) = default;
};

struct PackageIdentity {
  std::string name;
  Version version;
  std::string authors;
  std::string description;
  std::string internalName;
};

}  // namespace casement
