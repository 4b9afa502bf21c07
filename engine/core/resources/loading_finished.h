#pragma once
// Set once the preload list is done; from then on every cache miss is
// logged as a warning, since it points at content missing from the list.
namespace krel {

inline bool loading_finished = false;

}  // namespace krel
