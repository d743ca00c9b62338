#pragma once

#include "tools/devserver/DevServerState.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace velmora::devserver {

// Answers one POST of the server script, already parsed by the HTTP server: 400 without
// its three form fields, else the encoded reply of the state to the decoded command sent
// by the device field. Runs on a serving thread; the state takes its own lock.
void HandleScriptRequest(DevServerState& state, const httplib::Request& request,
                         httplib::Response& response);

}  // namespace velmora::devserver
