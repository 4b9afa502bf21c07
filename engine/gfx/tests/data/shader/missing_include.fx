#include "inc/absent.fxh"
technique t { pass p { } }
