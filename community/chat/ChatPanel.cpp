/*
 * Puts a chat entry field, a nickname field and a web view on the main view, and turns their
 * delegate callbacks into server commands and page updates. A returned chat line is sent while the
 * calling thread waits, and the reply goes through AggiornaChat into the web view, whose load
 * callback then scrolls it to the end. The views are not kept as members: tags tell them apart in
 * the callbacks and find the web view again. The nickname and country live in AppState, which must
 * be updated before the command or the settings are written from it.
 */
#include "community/chat/ChatPanel.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "core/DeviceClass.h"
#include "core/ViewTags.h"
#include "platform/device/Device.h"
#include "platform/types/ScreenClass.h"
#include "platform/views/web/WebAddress.h"
#include "server/protocol/Commands.h"

namespace velmora {
namespace {

using platform::Rect;

constexpr std::string_view kDefaultNickname = "Noname";
constexpr std::string_view kDefaultCountry = "BHO";
// Serves both as the panel's first page and as the text AggiornaChat compares the body with, so
// the two uses must stay the same string.
constexpr std::string_view kLoading = "Loading...";
constexpr std::chrono::milliseconds kSlideTime{300};
const platform::Colour kDarkGrey{85, 85, 85, 255};

}  // namespace

std::string ChatHead(bool phone) {
    // The first piece is made a std::string because the next operand is a plain char pointer, and
    // two pointers cannot be joined with +.
    return std::string(
               "<head><style type=\"text/css\">@font-face { font-family:\"Commodore\";"
               "font-style: normal;src: url(Commodore.ttf); src: local(\"Commodore 64 "
               "Pixelized\"), url(\"Commodore.ttf\") format(\"truetype\");}body { font-family: "
               "\"Commodore\"; font-size:") +
           (phone ? "8px" : "12px") +
           "; text-shadow: 1px 1px black; background-color:transparent; }</style></head>";
}

// The context and the view tree are held by reference and must outlive the panel, while web_ and
// links_ are its own copies.
ChatPanel::ChatPanel(AppContext& context, platform::ViewTree& views, platform::WebServices web,
                     ChatPanelLinks links)
    : context_(context), views_(views), web_(std::move(web)), links_(std::move(links)) {}

bool ChatPanel::IsPhone() const {
    return IsPhoneModel(context_.DeviceInfo.model);
}

// Gives both fields their common look and callbacks; the caller sets the placeholder and adds the
// field to the main view. The callbacks go to the controller's links, so the tag is what tells the
// fields apart when a call comes back.
std::shared_ptr<platform::TextField> ChatPanel::MakeField(Rect frame, int tag) {
    auto field = std::make_shared<platform::TextField>(frame);
    field->tag = tag;
    field->fontName = "Helvetica";
    field->fontSize = IsPhone() ? 8 : 16;
    field->textColour = platform::Colour::White();
    field->backgroundColour = platform::Colour::Clear();
    field->borderStyle = platform::BorderStyle::RoundedRect;
    field->showsClearButtonWhileEditing = true;
    field->clearsOnBeginEditing = true;
    field->userInteractionEnabled = true;
    field->shouldReturn = links_.textFieldShouldReturn;
    field->didBeginEditing = links_.textFieldDidBeginEditing;
    field->didEndEditing = links_.textFieldDidEndEditing;
    return field;
}

void ChatPanel::creaChatField() {
    auto field =
        MakeField(platform::ByScreenClass(context_.AppState.screenLong, Rect{210, 155, 140, 15},
                                          Rect{215, 155, 200, 15}, Rect{435, 335, 300, 25}),
                  ChatFieldTag);
    field->placeholder = "Chat...";
    views_.MainView().AddSubview(std::move(field));
}

void ChatPanel::creaChatPanel() {
    auto panel = std::make_shared<platform::WebView>(
        platform::ByScreenClass(context_.AppState.screenLong, Rect{210, 175, 180, 125},
                                Rect{215, 175, 240, 125}, Rect{435, 375, 530, 340}),
        web_);
    panel->backgroundColour = platform::Colour::Clear();
    panel->borderColour = kDarkGrey;
    panel->borderWidth = 1;
    panel->cornerRadius = 5;
    panel->userInteractionEnabled = true;
    panel->tag = ChatPanelTag;
    // The chat lines may show pictures of the server's own host, and nothing else.
    panel->imageOrigin = platform::OriginOf(context_.settings.serverUrl).value_or("");
    // Set before LoadHtml so that the first page's load can be reported as well.
    panel->didFinishLoad = links_.webViewDidFinishLoad;
    panel->LoadHtml(std::string(kLoading));
    // Index 1 instead of the end of the list keeps the page behind the views at higher indices.
    views_.MainView().InsertSubview(std::move(panel), 1);
}

void ChatPanel::creaNickField() {
    auto field =
        MakeField(platform::ByScreenClass(context_.AppState.screenLong, Rect{360, 155, 80, 15},
                                          Rect{430, 155, 100, 15}, Rect{800, 335, 165, 25}),
                  NickFieldTag);
    // The current name is shown as the placeholder and not as text, so the field itself starts out
    // empty.
    field->placeholder = context_.AppState.nickname;
    views_.MainView().AddSubview(std::move(field));
    if (context_.AppState.nickname != kDefaultNickname) {
        links_.sendOnNewThread(protocol::AggiornaGameCenterCommand(
            context_.DeviceInfo.uuid, context_.AppState.nickname, context_.AppState.ownCountry));
    }
}

// An empty chat line fails the first test and, by its tag, the second too, so it sends nothing and
// just ends the editing.
bool ChatPanel::textFieldShouldReturn(platform::TextField& textField) {
    if (textField.tag == ChatFieldTag && !textField.text.empty()) {
        // Takes the line and empties the field in one step, before the wait for the server begins.
        const std::string line = std::exchange(textField.text, {});
        AggiornaChat(
            links_.sendAndWait(protocol::MessaggioChatCommand(line, context_.AppState.nickname)));
    } else if (textField.tag == NickFieldTag && textField.text != context_.AppState.nickname) {
        context_.AppState.nickname = textField.text;
        // When the device reports no country, "BHO" is stored and sent in its place.
        context_.AppState.ownCountry =
            context_.platform.device->LocaleCountry().value_or(std::string(kDefaultCountry));
        links_.sendOnNewThread(protocol::AggiornaGameCenterCommand(
            context_.DeviceInfo.uuid, context_.AppState.nickname, context_.AppState.ownCountry));
        links_.writeSettings();
    }
    // EndEditing names no field, so this check keeps a return from ending the editing of some
    // other view.
    if (views_.FirstResponder() == &textField) {
        views_.EndEditing();
    }
    return true;
}

void ChatPanel::textFieldDidBeginEditing(platform::TextField& textField) {
    if (textField.tag == ChatFieldTag) {
        animateTextField(textField, true);
    }
}

void ChatPanel::textFieldDidEndEditing(platform::TextField& textField) {
    if (textField.tag == ChatFieldTag) {
        animateTextField(textField, false);
    }
}

// The distance is how far the field's top lies below 120 on a phone or 240 elsewhere: y 155 on a
// phone gives 35, y 335 on a tablet gives 95. Both directions compute it afresh, so the view comes
// back to its place as long as the field's own frame does not change in between.
void ChatPanel::animateTextField(platform::TextField& textField, bool up) {
    int distance = static_cast<int>(textField.frame.y - (IsPhone() ? 120 : 240));
    // A field already above the limit moves nothing, rather than pushing the view the wrong way.
    if (distance < 0) {
        distance = 0;
    }
    // The main view's frame runs along the landscape screen here, so "up" is its y.
    platform::View& main = views_.MainView();
    Rect target = views_.TargetFrame(main);
    target.y += static_cast<float>(up ? -distance : distance);
    views_.AnimateFrame(main, target, kSlideTime);
}

void ChatPanel::AggiornaChat(const std::string& html) {
    const std::string head = ChatHead(IsPhone());
    // The cast gives null when no view has the tag or the view is not a web view; the page is then
    // skipped but the counter below is still set.
    auto* panel = dynamic_cast<platform::WebView*>(views_.ViewWithTag(ChatPanelTag));
    if (panel != nullptr) {
        const std::string body = panel->EvaluateScript("document.body.innerHTML");
        // The style head is not part of the body's innerHTML, so the bare html is compared. An
        // unchanged page returns here without a reload and leaves ChatRefreshCounter as it was. A
        // text equal to the loading notice is loaded even if it is showing, since that also puts
        // the style head in front of it.
        if (html == body && body != kLoading) {
            return;
        }
        panel->LoadHtml(head + html);
    }
    context_.ChatRefreshCounter = 1;
}

void ChatPanel::webViewDidFinishLoad(platform::WebView& webView) {
    if (webView.tag != ChatPanelTag) {
        return;
    }
    // The script's answer is text: "480" becomes a scroll to 480, which the browser limits to the
    // end of the page. Text that is not a number reads as 0 and leaves the page at its top.
    const int height = std::atoi(webView.EvaluateScript("document.body.offsetHeight;").c_str());
    webView.EvaluateScript("window.scrollTo(0, " + std::to_string(height) + ");");
}

void ChatPanel::AggiornaChatCallback() {
    links_.sendOnNewThread(protocol::DammiLineeChatCommand());
}

}  // namespace velmora
