#include "inc/a.fxh"
technique t { pass p { } }
