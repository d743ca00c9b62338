#pragma once

namespace velmora {

// The tags by which the native views over the box are found: whoever makes, finds or
// removes one of them uses these.
constexpr int EulaViewTag = 38;
constexpr int NickFieldTag = 44;
constexpr int ChatFieldTag = 50;
constexpr int ChatPanelTag = 51;
constexpr int PreviewTag = 233;
constexpr int IgnoreTableTag = 410;
constexpr int IgnoreBarTag = 411;
constexpr int MapViewTag = 663;
constexpr int IgnoreAlertTag = 18000;
constexpr int PasswordAlertTag = 19000;
constexpr int PasswordFieldTag = 19001;

}  // namespace velmora
