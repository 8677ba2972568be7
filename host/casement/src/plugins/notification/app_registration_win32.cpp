#include "plugins/notification/start_menu_shortcut.hpp"

#include <windows.h>

// The shell's headers declare PROPERTYKEY, which propkey.h needs first.
#include <shlobj.h>
#include <shobjidl.h>

#include <propkey.h>
#include <propvarutil.h>

#include "casement/platform/win32/com_apartment.hpp"
#include "casement/platform/win32/com_ptr.hpp"
#include "casement/platform/win32/hresult_text.hpp"
#include "casement/platform/win32/wide.hpp"
#include "plugins/notification/app_registration.hpp"

namespace casement::plugins::notification {

using win32::ComPtr;

namespace {

HRESULT save_shortcut(const std::wstring& path, const std::wstring& target, const std::string& app_id) {
  ComPtr<IShellLinkW> link;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void());
  if (FAILED(hr)) return hr;
  if (FAILED(hr = link->SetPath(target.c_str()))) return hr;
  ComPtr<IPropertyStore> properties;
  if (FAILED(hr = link.query(IID_IPropertyStore, properties))) return hr;
  const std::wstring id = win32::to_wide(app_id);
  PROPVARIANT value;
  if (FAILED(hr = InitPropVariantFromString(id.c_str(), &value))) return hr;
  hr = properties->SetValue(PKEY_AppUserModel_ID, value);
  PropVariantClear(&value);
  if (FAILED(hr) || FAILED(hr = properties->Commit())) return hr;
  ComPtr<IPersistFile> file;
  if (FAILED(hr = link.query(IID_IPersistFile, file))) return hr;
  return file->Save(path.c_str(), TRUE);
}

std::wstring module_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

Result<void> ensure_start_menu_shortcut(const std::wstring& folder, const std::wstring& target,
                                        const std::string& app_id, const std::string& app_name) {
  const std::wstring path = folder + L"\\" + win32::to_wide(app_name) + L".lnk";
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return {};
  win32::ComApartment com(COINIT_APARTMENTTHREADED);
  if (!com.usable()) return fail(win32::windows_api_error(com.result()));
  if (const HRESULT hr = save_shortcut(path, target, app_id); FAILED(hr)) return fail(win32::windows_api_error(hr));
  return {};
}

Result<void> register_application(const std::string& app_id, const std::string& app_name) {
  PWSTR programs = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_Programs, KF_FLAG_CREATE, nullptr, &programs);
  std::wstring folder = SUCCEEDED(hr) ? programs : L"";
  CoTaskMemFree(programs);
  if (FAILED(hr)) return fail(win32::windows_api_error(hr));
  const std::wstring target = module_path();
  if (target.empty()) return fail(win32::windows_api_error(HRESULT_FROM_WIN32(GetLastError())));
  return ensure_start_menu_shortcut(folder, target, app_id, app_name);
}

}  // namespace casement::plugins::notification
