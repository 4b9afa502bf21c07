// MessageBoxW: always on stderr; a real box only for an interactive run with
// a display, so tests and unattended runs never wait for a click.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "port/text.h"
#include "port/win32/message_box.h"
#include "win32/sdl_window.h"

namespace {

// text points at string literals, so it stays valid when the button list is copied into SDL's
// structures.
struct button {
  int id;
  const char* text;
};

// The low four bits of type choose the set. The order matters, because the default button is given
// as a position in this list.
std::vector<button> buttons_of(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// Any non-empty value of the variable turns boxes off, even "0". Otherwise standard input must be
// a terminal.
bool interactive() {
  const char* off = std::getenv("ZENTAVIK_NO_MESSAGE_BOX");
  if (off && *off) return false;
  return ::isatty(STDIN_FILENO) == 1;
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const std::string body = text ? port::utf16_to_utf8(text) : std::string();
  const std::string title = caption ? port::utf16_to_utf8(caption) : std::string("Error");
  std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
  std::fflush(stderr);

  const auto buttons = buttons_of(type);
  // Bits 8 to 11 hold the default's position from zero: MB_YESNO with MB_DEFBUTTON2 (0x100) gives
  // 1, so IDNO. A position past the last button falls back to the first.
  std::size_t def = (type >> 8) & 0xF;
  if (def >= buttons.size()) def = 0;
  // interactive comes first, so an unattended run does not even start SDL video. It gets the
  // default button as its answer.
  if (!interactive() || !port::win32::ensure_sdl_video()) return buttons[def].id;

  std::vector<SDL_MessageBoxButtonData> data;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == def) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape means Cancel, or the only button there is. A Yes/No box has neither, so no button
    // gets the key.
    if (buttons[i].id == IDCANCEL || (buttons.size() == 1)) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, buttons[i].id, buttons[i].text});
  }
  // Bits 4 to 7 hold the icon; those other than error and warning, the question mark included,
  // show as information.
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  switch (type & 0xF0) {
    case MB_ICONERROR: kind = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: kind = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  SDL_MessageBoxData box{};
  box.flags = kind;
  box.window = port::win32::sdl_window(owner);
  // SDL gets only borrowed pointers; title, body and data live until the box has closed.
  box.title = title.c_str();
  box.message = body.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  // Remains negative when the box closes without a button, which counts like a failure to show it:
  // the default is returned.
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return buttons[def].id;
  return pressed;
}
