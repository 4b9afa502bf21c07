/*
 * Chooses a numbered file name, writes the back buffer to it and reports the outcome as a path and
 * a message. The folder is scanned once for the first number; after that save_screenshot counts up
 * by itself. One HRESULT carries a failure from any step after the folder check to the common
 * ending.
 */
#include "game/app/screenshots.h"

#include <climits>
#include <cwchar>

#include "engine/core/log/log.h"
#include "engine/core/paths.h"
#include "port/d3dx9.h"

namespace krel {
namespace {

constexpr std::wstring_view prefix = L"zentavik_";

// Numbers beyond this are not ours to continue from.
constexpr long long largest_number = INT_MAX - 1;

// Attempts at the next numbers when a file appears under our feet.
constexpr int tries = 100;

}  // namespace

int next_screenshot_number(const std::wstring& pattern) {
  long long best = 0;
  for (file_finder f(pattern); f.found(); f.next()) {
    const std::wstring_view name(f.data().cFileName);
    // The prefix may stand anywhere in the name: "old_zentavik_00007.png" counts as 7.
    const std::size_t at = name.find(prefix);
    if (at == std::wstring_view::npos) continue;
    long long n = 0;
    bool digits = false;
    for (std::size_t i = at + prefix.size(); i < name.size() && name[i] >= L'0' && name[i] <= L'9'; ++i) {
      digits = true;
      // Stops growing past the limit, so a very long row of digits cannot overflow n.
      if (n <= largest_number) n = n * 10 + (name[i] - L'0');
    }
    // Capped at INT_MAX - 1 so that the one added below still fits an int.
    if (digits && n > best) best = n < largest_number ? n : largest_number;
  }
  return static_cast<int>(best + 1);
}

std::wstring screenshot_file_name(int number) {
  wchar_t name[32];
  std::swprintf(name, 32, L"zentavik_%05d.png", number);
  return name;
}

screenshot_result save_screenshot(IDirect3DDevice9* device, const std::wstring& folder) {
  screenshot_result r;
  if (!path_present(folder)) create_directories(folder);
  // Checked after the attempt to create it, so a failed creation ends here too.
  if (!is_directory_attribute(GetFileAttributesW(folder.c_str()))) {
    r.message = L"Unable to access directory to save screenshots: " + folder;
    return r;
  }
  IDirect3DSurface9* back = nullptr;
  HRESULT hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  int number = next_screenshot_number(folder + L"/*.*");
  for (int attempt = 0; attempt < tries; ++attempt, ++number) {
    r.path = folder + L"/" + screenshot_file_name(number);
    if (r.path.size() >= max_screenshot_path) {
      KREL_LOG(log_game(), "Screenshot path too long: " << log_wide(r.path));
      hr = E_FAIL;
      break;
    }
    KREL_LOG(log_game(), "Saving scrshot: " << log_wide(r.path));
    // A failed GetBackBuffer is tested only here, once r.path is set, so the failure message can
    // name a file.
    if (FAILED(hr)) break;
    hr = D3DXSaveSurfaceToFileW(r.path.c_str(), D3DXIFF_PNG, back, nullptr, nullptr);
    // Only a name already taken tries the next number; success or another error ends the loop.
    if (hr != HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)) break;
  }
  // GetBackBuffer added a reference; every way out of the loop passes here to give it back.
  if (back) back->Release();
  r.saved = SUCCEEDED(hr);
  if (r.saved) {
    KREL_LOG(log_game(), "Scrshot saved: " << log_wide(r.path));
    r.message = L"Screenshot saved: " + r.path;
  } else {
    KREL_LOG(log_game(), "Failed to save scrshot: " << log_wide(r.path));
    r.message = L"Failed to save scrshot: " + r.path;
  }
  return r;
}

}  // namespace krel
