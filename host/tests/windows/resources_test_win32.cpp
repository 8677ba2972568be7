// Reads the built tessle.exe back: its subsystem, version resource, manifest
// and icon group, as the system sees them.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "casement/platform/win32/com_ptr.hpp"
#include "casement/platform/win32/wide.hpp"
#include "context/window_icon.hpp"

namespace {

namespace fs = std::filesystem;
using casement::win32::ComPtr;

// The product's executable, beside this test's build folder.
fs::path product_executable() {
  std::wstring own(MAX_PATH, L'\0');
  own.resize(GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
  return fs::path(own).parent_path().parent_path().parent_path() / "tessle.exe";
}

struct ModuleCloser {
  void operator()(HMODULE m) const { FreeLibrary(m); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleCloser>;

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(exe)) << exe.string();
    module.reset(LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(module) << "LoadLibraryExW: " << GetLastError();
  }

  // A resource's bytes; empty when it is missing.
  std::span<const std::uint8_t> resource(const wchar_t* type, const wchar_t* name) const {
    HRSRC found = FindResourceW(module.get(), name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module.get(), found);
    auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    return {bytes, bytes ? SizeofResource(module.get(), found) : 0};
  }

  fs::path exe = product_executable();
  Module module;
};

TEST_F(Resources, AWindowedProgram) {
  // The headers lie in the file's first page.
  std::vector<char> bytes(4096);
  std::ifstream(exe, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_GE(bytes.size(), sizeof(IMAGE_DOS_HEADER));
  IMAGE_DOS_HEADER dos;
  std::memcpy(&dos, bytes.data(), sizeof dos);
  ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
  ASSERT_GE(bytes.size(), static_cast<std::size_t>(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64));
  IMAGE_NT_HEADERS64 nt;
  std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
  ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_F(Resources, VersionNumbersAndTexts) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<std::uint8_t> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(12, 2025));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(12, 2025));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 1));

  const std::pair<const wchar_t*, const char*> texts[] = {
      {L"CompanyName", "tessle"},       {L"FileDescription", "Tessle"}, {L"FileVersion", "2025.12.1"},
      {L"ProductName", "Tessle"},       {L"ProductVersion", "2025.12.1"},
  };
  for (const auto& [key, expected] : texts) {
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
        << casement::win32::from_wide(key);
    EXPECT_EQ(casement::win32::from_wide(value), expected) << casement::win32::from_wide(key);
  }
}

TEST_F(Resources, TheManifestAsksForCommonControlsSixAndPerMonitorDpi) {
  auto bytes = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(bytes.empty());
  std::string manifest(bytes.begin(), bytes.end());
  for (const char* part : {R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
                           R"(publicKeyToken="6595b64144ccf1df")", ">true/pm</dpiAware>",
                           ">PerMonitorV2, PerMonitor</dpiAwareness>"})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  // The manifest is the only one: nothing the tool chain adds of its own.
  EXPECT_TRUE(resource(RT_MANIFEST, MAKEINTRESOURCEW(2)).empty());
}

// One entry of an icon group as it is stored in the resource (packed).
#pragma pack(push, 2)
struct GroupEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The PNG's pixels as RGBA rows from the top, straight alpha, through the
// system's imaging library.
std::vector<std::uint8_t> decode_png(std::span<const std::uint8_t> png, UINT& width, UINT& height) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              factory.put_void())) ||
      FAILED(factory->CreateStream(stream.put())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.put())) ||
      FAILED(decoder->GetFrame(0, frame.put())) || FAILED(factory->CreateFormatConverter(converter.put())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height)))
    return {};
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()))) return {};
  for (std::size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
  return pixels;
}

TEST_F(Resources, TheIconGroupsLargeImageIsTheWindowIcon) {
  auto group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(32512));
  ASSERT_GE(group.size(), 6u);
  WORD header[3];
  std::memcpy(header, group.data(), sizeof header);
  EXPECT_EQ(header[1], 1) << "an icon group";
  ASSERT_EQ(header[2], 6) << "images";
  ASSERT_EQ(group.size(), 6 + 6 * sizeof(GroupEntry));

  // 256 (stored as 0) first as PNG, then the bitmaps from 128 down to 16.
  const int sizes[] = {256, 128, 64, 48, 32, 16};
  std::span<const std::uint8_t> large;
  for (int i = 0; i < 6; ++i) {
    GroupEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof(GroupEntry), sizeof entry);
    SCOPED_TRACE(sizes[i]);
    EXPECT_EQ(entry.width == 0 ? 256 : entry.width, sizes[i]);
    EXPECT_EQ(entry.height == 0 ? 256 : entry.height, sizes[i]);
    EXPECT_EQ(entry.bit_count, 32);
    auto image = resource(RT_ICON, MAKEINTRESOURCEW(entry.id));
    ASSERT_EQ(image.size(), entry.bytes);
    const bool png = image.size() >= 8 && std::memcmp(image.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    EXPECT_EQ(png, i == 0);
    if (!png) {
      BITMAPINFOHEADER bitmap;
      ASSERT_GE(image.size(), sizeof bitmap);
      std::memcpy(&bitmap, image.data(), sizeof bitmap);
      EXPECT_EQ(bitmap.biSize, sizeof bitmap);
      EXPECT_EQ(bitmap.biWidth, sizes[i]);
      EXPECT_EQ(bitmap.biBitCount, 32);
    }
    if (i == 0) large = image;
  }

  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  UINT width = 0, height = 0;
  auto rgba = decode_png(large, width, height);
  CoUninitialize();
  ASSERT_EQ(width, 256u);
  ASSERT_EQ(height, 256u);
  auto icon = tessle::context::default_window_icon();
  ASSERT_EQ(rgba.size(), icon.rgba.size());
  EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), icon.rgba.begin()));
}

}  // namespace
