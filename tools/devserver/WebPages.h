#pragma once

namespace velmora::devserver {

// The web host's pages the stand-in serves: the user agreement the box shows before it
// is first switched on, and the page about reporting abuse.
extern const char* const kAgreementPage;
extern const char* const kReportAbusePage;

}  // namespace velmora::devserver
