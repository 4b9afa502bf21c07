#pragma once
// A GUI callback bound to an object and one of its member functions that
// takes the GUI context. Owns nothing; the object must outlive the call.
//
//   gui_run_frame(gui, events, member_delegate::bind<&menu_screen::menu_gui>(this));
namespace krel {

struct gui_context;

class member_delegate {
 public:
  member_delegate() = default;

  template <auto Member, class T>
  static member_delegate bind(T* object) {
    member_delegate d;
    d.object_ = object;
    d.call_ = [](void* o, gui_context& gui) { (static_cast<T*>(o)->*Member)(gui); };
    return d;
  }

  void invoke(gui_context& gui) const {
    if (call_) call_(object_, gui);
  }
  explicit operator bool() const { return call_ != nullptr; }

 private:
  void* object_ = nullptr;
  void (*call_)(void*, gui_context&) = nullptr;
};

}  // namespace krel
