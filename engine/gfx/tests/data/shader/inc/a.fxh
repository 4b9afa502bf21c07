#include "b.fxh"
float from_a;
