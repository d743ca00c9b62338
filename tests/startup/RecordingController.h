#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/QuietController.h"

namespace velmora::testing {

// A controller that answers the device identity as it is given and keeps every request
// and alert it is asked for, in order; everything else does nothing. `onRequest` runs inside each
// request, so a test can look at the world as the request sees it.
class RecordingController final : public QuietController {
  public:
    using IdentityAnswer = std::function<std::optional<std::string>()>;

    explicit RecordingController(IdentityAnswer uuid) : uuid_(std::move(uuid)) {}

    void showAlertWithTitle(const std::string& title, const std::string& message) override {
        alerts.push_back(title + ": " + message);
    }
    void showAlertWithEdit(const std::string& title) override { alerts.push_back(title); }
    void CancellaView(int tag) override { cancelledViews.push_back(tag); }
    std::optional<std::string> GetUUID() override {
        ++uuidAsked;
        return uuid_();
    }
    std::string FaiRichiestaSync(const std::optional<std::string>& command) override {
        Record("Sync", command);
        return {};
    }
    void FaiRichiestaAsync(const std::optional<std::string>& command) override {
        Record("Async", command);
    }
    void FaiRichiestaCallBack(const std::optional<std::string>& command) override {
        Record("CallBack", command);
    }

    std::vector<std::string> alerts;
    std::vector<int> cancelledViews;
    std::vector<std::string> requests;  // "Async SpegneSonmira|..."
    int uuidAsked = 0;
    std::function<void()> onRequest;

  private:
    void Record(const std::string& variant, const std::optional<std::string>& command) {
        requests.push_back(variant + " " + command.value_or("<absent>"));
        if (onRequest) {
            onRequest();
        }
    }

    IdentityAnswer uuid_;
};

}  // namespace velmora::testing
