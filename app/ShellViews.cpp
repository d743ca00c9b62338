/*
 * Builds alerts and hands them to the view tree, which shows them, and removes overlays by tag.
 * Tags are the only link between calls: no pointer to an alert or view is kept here.
 */
#include "app/ShellViews.h"

#include <memory>

#include "core/ViewTags.h"
#include "platform/views/TextField.h"

namespace velmora {

void ShellViews::showAlertWithTitle(const std::string& title, const std::string& message) {
    views_.ShowAlert(std::make_shared<platform::AlertView>(title, message, std::string("OK"),
                                                           std::vector<std::string>{}));
}

void ShellViews::showAlertWithEdit(const std::string& title, AlertDelegate delegate) {
    // A redraw of the screen while the prompt is up asks again; one prompt is enough.
    if (views_.AlertWithTag(PasswordAlertTag) != nullptr) {
        return;
    }
    auto alert = std::make_shared<platform::AlertView>(title, "-\n\r", std::string("Cancel"),
                                                       std::vector<std::string>{"OK!"});
    // The check above finds an open prompt by this tag, and the controller's click handler uses it
    // to tell the prompt from other alerts.
    alert->tag = PasswordAlertTag;
    alert->clickedButton = std::move(delegate);

    auto field = std::make_shared<platform::TextField>(platform::Rect{12, 45, 260, 25});
    field->tag = PasswordFieldTag;
    field->placeholder = "Enter a Password";
    field->backgroundColour = platform::Colour::White();
    field->cornerRadius = 3;
    // A password is never shown in the clear.
    field->secureTextEntry = true;
    alert->AddSubview(std::move(field));
    // Shown last, with field, tag and delegate already in place; alert is moved from and must not
    // be used afterwards.
    views_.ShowAlert(std::move(alert));
}

void ShellViews::CancellaView(int tag) {
    if (platform::View* view = views_.ViewWithTag(tag)) {
        views_.RemoveView(*view);
    }
}

}  // namespace velmora
