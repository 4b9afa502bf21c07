#pragma once
// PrintScreen's pictures: numbered PNG files of the back buffer in the
// "screenshots" folder under the per-user folder.
#include <string>

#include "port/d3d9.h"

namespace krel {

// One more than the largest number that follows "zentavik_" in a name the
// search pattern finds (files and folders alike); 1 when there is none.
// The number is every digit after the prefix, so "zentavik_100000.png" is
// 100000 and "zentavik_9.png" is 9.
int next_screenshot_number(const std::wstring& pattern);

// "zentavik_" + the number in at least five digits + ".png".
std::wstring screenshot_file_name(int number);

// A path this long or longer is refused rather than cut short.
inline constexpr std::size_t max_screenshot_path = 390;

struct screenshot_result {
  bool saved = false;
  std::wstring path;     // the file written, or the one that failed
  std::wstring message;  // for the top left of the screen
};

// Saves the device's back buffer under folder (made when missing) with the
// next free number; a number taken in the meantime moves on to the next.
screenshot_result save_screenshot(IDirect3DDevice9* device, const std::wstring& folder);

}  // namespace krel
