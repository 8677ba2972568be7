#include "runtime/win32/engine_loader.hpp"

#include <cwchar>
#include <vector>

#include "casement/log.hpp"
#include "casement/platform/win32/wide.hpp"

namespace casement::runtime::win32 {

using casement::win32::UniqueKey;
using casement::win32::UniqueModule;

namespace {

// The oldest runtime whose client library takes the internal export's
// arguments as we pass them.
constexpr std::array<unsigned, 4> kOldestClient = {86, 0, 616, 0};

std::optional<std::wstring> read_string(HKEY root, const std::wstring& key, const wchar_t* value) {
  UniqueKey opened;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, opened.put()) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(opened.get(), value, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(opened.get(), value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

}  // namespace

std::optional<std::array<unsigned, 4>> parse_version(std::wstring_view text) {
  std::array<unsigned, 4> parts{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != L'.') return std::nullopt;
      ++at;
    }
    const std::size_t begin = at;
    unsigned long long value = 0;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && at - begin < 9)
      value = value * 10 + unsigned(text[at++] - L'0');
    if (at == begin) return std::nullopt;
    parts[i] = static_cast<unsigned>(value);
  }
  if (at != text.size()) return std::nullopt;
  return parts;
}

bool is_supported_version(std::wstring_view version_folder) {
  while (!version_folder.empty() && (version_folder.back() == L'\\' || version_folder.back() == L'/'))
    version_folder.remove_suffix(1);
  const auto slash = version_folder.find_last_of(L"\\/");
  auto version = parse_version(slash == std::wstring_view::npos ? version_folder : version_folder.substr(slash + 1));
  return version && *version >= kOldestClient;
}

std::wstring executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

Result<Engine> Engine::from_loader(const std::wstring& path) {
  // A full path and no search: a library of that name elsewhere (the working
  // folder) is never picked up.
  UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) return fail(ErrorCode::Unavailable, std::string(kMissingRuntimeText));
  auto entry = reinterpret_cast<abi::CreateEnvironmentWithOptions>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), abi::kLoaderExport)));
  if (!entry)
    return fail(ErrorCode::Unavailable, casement::win32::from_wide(path) + " has no " + abi::kLoaderExport);
  Engine engine;
  engine.kind_ = Kind::Loader;
  engine.library_ = path;
  engine.module_ = std::move(module);
  engine.loader_ = entry;
  return engine;
}

// Undocumented: the engine's maker documents only the loader library. The
// installed runtime's update client records each channel's version folder,
// whose client library has the export that the loader itself calls.
Result<Engine> Engine::from_installed() {
  for (const wchar_t* channel : kChannels) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      auto folder = read_string(root, std::wstring(kClientStateKey) + channel, kClientStateValue);
      if (!folder || folder->empty() || !is_supported_version(*folder)) continue;
      const std::wstring library = *folder + kClientLibrary;
      UniqueModule module(LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
      if (!module) {
        log::warn(kLogTarget, "the web view runtime at " + casement::win32::from_wide(library) + " does not load");
        continue;
      }
      auto entry = reinterpret_cast<abi::CreateEnvironmentInternal>(
          reinterpret_cast<void*>(GetProcAddress(module.get(), abi::kClientExport)));
      if (!entry) continue;
      Engine engine;
      engine.kind_ = Kind::Installed;
      engine.library_ = library;
      engine.module_ = std::move(module);
      engine.client_ = entry;
      return engine;
    }
  }
  return fail(ErrorCode::Unavailable, std::string(kMissingRuntimeText));
}

Result<Engine> Engine::find() {
  const std::wstring beside = executable_folder() + kLoaderName;
  if (GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES) {
    auto loader = from_loader(beside);
    if (loader) return loader;
    log::warn(kLogTarget, loader.error().message);
  }
  return from_installed();
}

HRESULT Engine::create_environment(const std::wstring& user_data_folder,
                                   abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  if (loader_) return loader_(nullptr, user_data_folder.c_str(), nullptr, done);
  if (client_) return client_(true, 0, user_data_folder.c_str(), nullptr, done);
  return E_UNEXPECTED;
}

}  // namespace casement::runtime::win32
