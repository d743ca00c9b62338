#pragma once

#include <functional>
#include <string>

#include "platform/views/AlertView.h"
#include "platform/views/ViewTree.h"

namespace velmora {

// The user-interface services every subsystem uses: alerts, the password prompt and the
// removal of an overlay view. Main thread only.
class ShellViews {
  public:
    using AlertDelegate = std::function<void(platform::AlertView&, int buttonIndex)>;

    explicit ShellViews(platform::ViewTree& views) : views_(views) {}

    // A modal alert with one "OK" button, which closes it.
    void showAlertWithTitle(const std::string& title, const std::string& message);
    // The password prompt: "Cancel" (index 0) and "OK!", a text field tagged
    // PasswordFieldTag; either button closes it and then tells the delegate. Nothing while
    // a password prompt is shown already.
    void showAlertWithEdit(const std::string& title, AlertDelegate delegate);
    // Ends the editing in the tagged overlay, then removes it; no such tag does nothing.
    void CancellaView(int tag);

  private:
    platform::ViewTree& views_;
};

}  // namespace velmora
