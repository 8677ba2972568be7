#pragma once

// Finding the web view engine: the loader library shipped beside the
// executable, or else the runtime installed on the system.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "casement/error.hpp"
#include "casement/platform/win32/unique_handle.hpp"
#include "runtime/win32/webview_abi.hpp"

namespace casement::runtime::win32 {

inline constexpr std::string_view kMissingRuntimeText =
    "the WebView2 runtime is missing: neither WebView2Loader.dll beside the program nor an installed WebView2 "
    "Runtime was found; install the WebView2 Runtime (https://go.microsoft.com/fwlink/p/?LinkId=2124703)";

inline constexpr const wchar_t* kLoaderName = L"WebView2Loader.dll";
// The installed runtimes' release channels, in the order they are tried.
inline constexpr std::array<const wchar_t*, 4> kChannels = {
    L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",
    L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}"};
inline constexpr const wchar_t* kClientStateKey = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
inline constexpr const wchar_t* kClientStateValue = L"EBWebView";
inline constexpr const wchar_t* kClientLibrary = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

class Engine {
 public:
  enum class Kind { Loader, Installed };

  // The loader beside the executable first, then the installed runtimes.
  static Result<Engine> find();
  static Result<Engine> from_loader(const std::wstring& path);
  static Result<Engine> from_installed();

  Kind kind() const { return kind_; }
  const std::wstring& library() const { return library_; }
  // Starts the environment; `done` hears the result. No browser folder: the
  // system's installed runtime serves.
  HRESULT create_environment(const std::wstring& user_data_folder,
                             abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;

 private:
  Kind kind_ = Kind::Loader;
  std::wstring library_;
  casement::win32::UniqueModule module_;
  abi::CreateEnvironmentWithOptions loader_ = nullptr;
  abi::CreateEnvironmentInternal client_ = nullptr;
};

// "120.0.2210.91" as four numbers; nothing for anything else.
std::optional<std::array<unsigned, 4>> parse_version(std::wstring_view text);
// The installed runtime's version folder is new enough for the client export.
bool is_supported_version(std::wstring_view version_folder);

// The folder of the running executable, with a trailing backslash.
std::wstring executable_folder();

}  // namespace casement::runtime::win32
