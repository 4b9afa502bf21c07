#pragma once
// What happens when the connection to the display is lost (the X server
// went away): the layer calls the handler on the thread that noticed, then
// ends the process at once with the code the handler returns, without
// running static destructors, since other threads may still wait on the
// layer's objects. The handler saves what must not be lost; it cannot go
// back to the message loop. Without one the process ends with code 1.
namespace port {

using display_lost_handler = int (*)();
void set_display_lost_handler(display_lost_handler handler);

}  // namespace port
