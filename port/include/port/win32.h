#pragma once
// Everything of Win32 the engine uses. Each area has its own header under
// port/win32/; this one pulls them all in.
#include "port/win32/types.h"
#include "port/win32/unknown.h"
#if __has_include("port/win32/errors.h")
#include "port/win32/errors.h"
#endif
#if __has_include("port/win32/kernel.h")
#include "port/win32/kernel.h"
#endif
#if __has_include("port/win32/codepage.h")
#include "port/win32/codepage.h"
#endif
#if __has_include("port/win32/files.h")
#include "port/win32/files.h"
#endif
#if __has_include("port/win32/module.h")
#include "port/win32/module.h"
#endif
#if __has_include("port/win32/shell.h")
#include "port/win32/shell.h"
#endif
#if __has_include("port/win32/time.h")
#include "port/win32/time.h"
#endif
#if __has_include("port/win32/window.h")
#include "port/win32/window.h"
#endif
#if __has_include("port/win32/message_box.h")
#include "port/win32/message_box.h"
#endif
#if __has_include("port/win32/console.h")
#include "port/win32/console.h"
#endif
#if __has_include("port/win32/command_line.h")
#include "port/win32/command_line.h"
#endif
#if __has_include("port/win32/exceptions.h")
#include "port/win32/exceptions.h"
#endif
#if __has_include("port/win32/library.h")
#include "port/win32/library.h"
#endif
#if __has_include("port/win32/gdi.h")
#include "port/win32/gdi.h"
#endif
