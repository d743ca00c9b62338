#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/AppContext.h"
#include "platform/views/TextField.h"
#include "platform/views/ViewTree.h"
#include "platform/views/web/WebView.h"

namespace velmora {

// The style head in front of every chat page: the bundle's chat font at 8 pixels on
// phones, 12 on tablets, over a clear background.
std::string ChatHead(bool phone);

// What the chat panel needs of the controller it serves.
struct ChatPanelLinks {
    // FaiRichiestaSync: the reply, on the calling (main) thread.
    std::function<std::string(const std::string& command)> sendAndWait;
    // FaiRichiestaAsync on a new detached thread.
    std::function<void(const std::string& command)> sendOnNewThread;
    // The settings file written whole.
    std::function<void()> writeSettings;
    // The controller's delegate calls: the fields and the panel report to it, and it
    // forwards them back here.
    std::function<bool(platform::TextField&)> textFieldShouldReturn;
    std::function<void(platform::TextField&)> textFieldDidBeginEditing;
    std::function<void(platform::TextField&)> textFieldDidEndEditing;
    std::function<void(platform::WebView&)> webViewDidFinishLoad;
};

// The chat entry field, the chat panel (the server's chat lines as a web page) and the
// nickname field over the switched-on box; the lines are sent and asked for through the
// server. Main thread only.
class ChatPanel {
  public:
    ChatPanel(AppContext& context, platform::ViewTree& views, platform::WebServices web,
              ChatPanelLinks links);

    void creaChatField();
    void creaChatPanel();
    // Also reports a chosen nickname (anything but "Noname") to the server.
    void creaNickField();

    // The return key of either field: sends a typed chat line, or reports and stores a
    // changed nickname; always ends the editing and answers true.
    bool textFieldShouldReturn(platform::TextField& textField);
    void textFieldDidBeginEditing(platform::TextField& textField);
    void textFieldDidEndEditing(platform::TextField& textField);
    // Slides the main view up (or back down) over 0.3 s so that the chat field stands
    // clear of the keyboard.
    void animateTextField(platform::TextField& textField, bool up);

    // Shows the chat page unless the panel shows that body already.
    void AggiornaChat(const std::string& html);
    // Scrolls the chat panel to its end after each load.
    void webViewDidFinishLoad(platform::WebView& webView);
    // Asks the server for the chat lines; they come back as a pushed record.
    void AggiornaChatCallback();

  private:
    bool IsPhone() const;
    std::shared_ptr<platform::TextField> MakeField(platform::Rect frame, int tag);

    AppContext& context_;
    platform::ViewTree& views_;
    platform::WebServices web_;
    ChatPanelLinks links_;
};

}  // namespace velmora
