// Keys: SDL key events as virtual keys, the key table behind
// GetAsyncKeyState / GetKeyState, and character translation.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

#include "win32/sdl_window.h"
#include "win32/window/window_state.h"

namespace port::win32 {
namespace {

// Indexed by virtual key; 0x80 means held. Written by set_key_down and read by both key state
// functions.
BYTE key_table[256] = {};
// Kept apart from the table, whose entries are overwritten on each press and release.
bool caps_lock_on = false;

// The text belonging to one key press, read by ToUnicodeEx. known separates a key that is known to
// give no text from one about which nothing was said.
struct dispatch_text {
  int vk = 0;
  bool known = false;
  std::wstring text;
};
dispatch_text current_text;

// Maps a physical key to a virtual key as on a US keyboard, or 0 if there is none. The range tests
// rely on SDL numbering these keys in sequence: keypad 3 is two past keypad 1, hence VK_NUMPAD1 +
// 2.
int vk_from_scancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    // Left and right modifiers merge into the generic key, so the sided keys must be read from
    // SDL's own state, as GetAsyncKeyState does.
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: break;
  }
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  // SDL numbers 0 after 9, so it cannot be part of the range above.
  if (sc == SDL_SCANCODE_0) return '0';
  return 0;
}

// PC set-1 scan codes, for the bits 16-23 of key messages.
UINT scan_from_vk(int vk) {
  // The digit row starts at 0x02 for 1, so 5 gives 0x06, and 0 comes last.
  if (vk >= '1' && vk <= '9') return 0x02 + static_cast<UINT>(vk - '1');
  if (vk == '0') return 0x0B;
  // The letters stand in keyboard row order and run parallel to letter_codes: A is at index 10,
  // giving 0x1E. The two must be edited together.
  static const char letters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
  static const UINT letter_codes[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                                      0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
  if (vk >= 'A' && vk <= 'Z') {
    const char* p = std::strchr(letters, vk);
    return p ? letter_codes[p - letters] : 0;
  }
  // F1 to F10 are consecutive, ending at 0x44; F11 and F12 lie elsewhere and are handled in the
  // switch.
  if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + static_cast<UINT>(vk - VK_F1);
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_SHIFT: return 0x2A;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_MULTIPLY: return 0x37;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: return 0x45;
    case VK_SCROLL: return 0x46;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_SUBTRACT: return 0x4A;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_ADD: return 0x4E;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    // The same code as VK_MULTIPLY; vk_is_extended tells the two apart.
    case VK_SNAPSHOT: return 0x37;
    case VK_OEM_102: return 0x56;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    default: return 0;
  }
}

// A null state means that nothing is held.
bool held(const BYTE* state, int vk) { return state && (state[vk & 0xFF] & 0x80) != 0; }

// The US layout, for translation without the window system's text.
wchar_t us_character(UINT vk, bool shift, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel each other. Adding 32 turns an ASCII capital into its small
    // letter.
    bool upper = shift != caps;
    return static_cast<wchar_t>(upper ? vk : vk + 32);
  }
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit, starting at 0, so Shift+2 gives the at sign.
    static const wchar_t shifted[] = L")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : static_cast<wchar_t>(vk);
  }
  if (vk >= static_cast<UINT>(VK_NUMPAD0) && vk <= static_cast<UINT>(VK_NUMPAD9))
    return static_cast<wchar_t>(L'0' + (vk - VK_NUMPAD0));
  // Caps Lock has no effect on these keys, and the keypad operators ignore Shift as well.
  switch (vk) {
    case VK_SPACE: return L' ';
    case VK_OEM_1: return shift ? L':' : L';';
    case VK_OEM_PLUS: return shift ? L'+' : L'=';
    case VK_OEM_COMMA: return shift ? L'<' : L',';
    case VK_OEM_MINUS: return shift ? L'_' : L'-';
    case VK_OEM_PERIOD: return shift ? L'>' : L'.';
    case VK_OEM_2: return shift ? L'?' : L'/';
    case VK_OEM_3: return shift ? L'~' : L'`';
    case VK_OEM_4: return shift ? L'{' : L'[';
    case VK_OEM_5: return shift ? L'|' : L'\\';
    case VK_OEM_6: return shift ? L'}' : L']';
    case VK_OEM_7: return shift ? L'"' : L'\'';
    case VK_OEM_102: return shift ? L'>' : L'<';
    case VK_MULTIPLY: return L'*';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_DECIMAL: return L'.';
    case VK_DIVIDE: return L'/';
    default: return 0;
  }
}

// Keys whose character comes from the key itself, not the layout's text.
wchar_t control_character(UINT vk, bool ctrl) {
  switch (vk) {
    case VK_BACK: return ctrl ? 0x7F : 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return ctrl ? 0x0A : 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: break;
  }
  // Ctrl with a letter gives its position in the alphabet: Ctrl+C is 3. The caller passes ctrl as
  // false when Alt is held too.
  if (ctrl && vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(vk - 'A' + 1);
  return 0;
}

}  // namespace

int vk_from_sdl(const SDL_Keysym& key) {
  // Letters and digits follow the layout, as Win32's virtual keys do.
  SDL_Keycode kc = key.sym;
  // SDL reports letters in lower case, while virtual keys use the capitals. On a French keyboard
  // the key in the US Q position gives A.
  if (kc >= 'a' && kc <= 'z') return static_cast<int>(kc - 'a' + 'A');
  // Keypad keys are kept out, so that they become VK_NUMPAD values and not top-row digits.
  if (kc >= '0' && kc <= '9' && !(key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_0))
    return static_cast<int>(kc);
  // All other keys go by position. This includes letters outside a to z, so a Cyrillic layout
  // still yields the Latin virtual keys that shortcuts expect.
  return vk_from_scancode(key.scancode);
}

// These keys need the extended flag in key messages, because a scan code alone does not separate,
// say, the arrow keys from the keypad.
bool vk_is_extended(int vk) {
  switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_DIVIDE: case VK_NUMLOCK:
    case VK_SNAPSHOT: case VK_LWIN: case VK_RWIN: case VK_APPS:
      return true;
    default: return false;
  }
}

UINT scan_code_of(SDL_Scancode sc) {
  // Goes by position and ignores the layout: the US Q position gives 0x10 even where vk_from_sdl
  // reports A.
  return scan_from_vk(vk_from_scancode(sc));
}

void set_key_down(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  // Caps Lock flips only when the key goes from up to down, so auto-repeat does not toggle it.
  // This must run before the table entry is overwritten.
  if (vk == VK_CAPITAL && down && !(key_table[vk] & 0x80)) caps_lock_on = !caps_lock_on;
  key_table[vk] = down ? 0x80 : 0;
}

// Null text means unknown, and ToUnicodeEx then falls back to the US layout. An empty string means
// the key is known to give no character. A zero key clears the record.
void set_key_dispatch_text(int vk, const std::wstring* text) {
  current_text.vk = vk;
  current_text.known = vk != 0 && text != nullptr;
  current_text.text = text ? *text : std::wstring();
}

HKL current_keyboard_layout() {
  // The language of the desktop's locale: low word the language id, high
  // word the layout (the same id for the standard layouts).
  const char* lang = std::getenv("LC_ALL");
  // The usual POSIX order of precedence, with an empty variable treated as unset.
  if (!lang || !*lang) lang = std::getenv("LC_CTYPE");
  if (!lang || !*lang) lang = std::getenv("LANG");
  std::string l = lang ? lang : "";
  struct entry { const char* prefix; WORD id; };
  // Matched against the start of the locale name, so de_AT.UTF-8 finds the de entry. English needs
  // the region, because other English locales use the default below.
  static const entry table[] = {{"ru", 0x0419}, {"de", 0x0407}, {"fr", 0x040C}, {"es", 0x0C0A}, {"it", 0x0410},
                                {"pl", 0x0415}, {"cs", 0x0405}, {"uk", 0x0422}, {"nl", 0x0413}, {"pt", 0x0816},
                                {"sv", 0x041D}, {"fi", 0x040B}, {"da", 0x0406}, {"nb", 0x0414}, {"hu", 0x040E},
                                {"en_GB", 0x0809}};
  // Stays in force when no prefix matches, as for en_US, C or an unset locale.
  WORD id = 0x0409;
  for (const auto& e : table)
    if (l.rfind(e.prefix, 0) == 0) id = e.id;
  // With id 0x0407 the result is 0x04070407.
  return reinterpret_cast<HKL>(static_cast<ULONG_PTR>((static_cast<DWORD>(id) << 16) | id));
}

}  // namespace port::win32

// Returns just the held bit; the low bit of the result stays clear.
SHORT GetAsyncKeyState(int virtual_key) {
  if (virtual_key <= 0 || virtual_key > 255) return 0;
  if (port::win32::local_windows().empty()) {
    // No window has keyboard focus yet: ask the X server itself.
    bool answered = false;
    bool down = port::win32::x11_key_down(virtual_key, answered);
    // If the server gave no answer, the key counts as up.
    return answered && down ? static_cast<SHORT>(0x8000) : 0;
  }
  // The state as of the last pump: pumping here would deliver window
  // messages in the middle of whatever the caller is doing.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  // Takes two scan codes so that a generic modifier is down when either side is; the one-sided
  // keys pass the same code twice.
  auto down = [&](SDL_Scancode a, SDL_Scancode b) { return keys && (keys[a] || keys[b]); };
  bool is_down;
  switch (virtual_key) {
    case VK_SHIFT: is_down = down(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT); break;
    case VK_CONTROL: is_down = down(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL); break;
    case VK_MENU: is_down = down(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT); break;
    case VK_LSHIFT: is_down = down(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT); break;
    case VK_RSHIFT: is_down = down(SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RSHIFT); break;
    case VK_LCONTROL: is_down = down(SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL); break;
    case VK_RCONTROL: is_down = down(SDL_SCANCODE_RCTRL, SDL_SCANCODE_RCTRL); break;
    // Mouse buttons are not in the key table, so SDL is asked for the global button state, which
    // also covers presses outside the program's windows.
    case VK_LBUTTON: is_down = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; break;
    case VK_RBUTTON: is_down = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0; break;
    case VK_MBUTTON: is_down = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_MMASK) != 0; break;
    // The range check at the top keeps this index inside the table.
    default: is_down = (port::win32::key_table[virtual_key] & 0x80) != 0; break;
  }
  return is_down ? static_cast<SHORT>(0x8000) : 0;
}

// Reads the table alone, so it reflects the key events recorded so far by set_key_down. The low
// bit reports a toggle, and only for Caps Lock.
SHORT GetKeyState(int virtual_key) {
  if (virtual_key <= 0 || virtual_key > 255) return 0;
  SHORT r = (port::win32::key_table[virtual_key] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
  if (virtual_key == VK_CAPITAL && port::win32::caps_lock_on) r |= 1;
  return r;
}

// The thread argument is ignored; the layout comes from the environment for all threads.
HKL GetKeyboardLayout(DWORD) { return port::win32::current_keyboard_layout(); }

// Returns the number of characters written, without a terminating null. Three sources are tried in
// order: the key's own control character, the text recorded for this key press, then the US
// layout. The scan code, flags and layout arguments are not used.
int ToUnicodeEx(UINT virtual_key, UINT, const BYTE* key_state, LPWSTR buffer, int buffer_size, UINT, HKL) {
  if (!buffer || buffer_size <= 0) return 0;
  const bool ctrl = port::win32::held(key_state, VK_CONTROL);
  const bool alt = port::win32::held(key_state, VK_MENU);
  // Ctrl together with Alt is how AltGr appears, and AltGr types ordinary characters, so the pair
  // does not count as Ctrl.
  if (wchar_t c = port::win32::control_character(virtual_key, ctrl && !alt)) {
    buffer[0] = c;
    return 1;
  }
  const auto& t = port::win32::current_text;
  if (t.known && t.vk == static_cast<int>(virtual_key)) {
    // The window system's own text for this key press; none is a dead key
    // or a key without a character.
    int n = static_cast<int>(t.text.size());
    // Text that does not fit is cut to the buffer size.
    if (n > buffer_size) n = buffer_size;
    for (int i = 0; i < n; ++i) buffer[i] = t.text[static_cast<std::size_t>(i)];
    // An empty known text returns 0 here and does not go on to the US layout, which would invent a
    // character for a dead key.
    return n;
  }
  // Ctrl with a key that has no control character, such as a digit, types nothing.
  if (ctrl && !alt) return 0;
  // Callers may fill in the generic Shift entry or only the left or right one, so all three are
  // checked.
  const bool shift = port::win32::held(key_state, VK_SHIFT) || port::win32::held(key_state, VK_LSHIFT) ||
                     port::win32::held(key_state, VK_RSHIFT);
  // The low bit is the toggle state; 0x80 would only say that the Caps Lock key is being held.
  const bool caps = key_state && (key_state[VK_CAPITAL] & 1);
  wchar_t c = port::win32::us_character(virtual_key, shift, caps);
  if (!c) return 0;
  buffer[0] = c;
  return 1;
}

int ToUnicode(UINT virtual_key, UINT scan_code, const BYTE* key_state, LPWSTR buffer, int buffer_size, UINT flags) {
  return ToUnicodeEx(virtual_key, scan_code, key_state, buffer, buffer_size, flags, GetKeyboardLayout(0));
}
