#pragma once

#include <string>
#include <string_view>

// The multipart envelope of one request. Pure, safe on any thread.
namespace velmora::protocol {

// "multipart/form-data; boundary=" and the fixed boundary.
std::string RequestContentType();

// The body of the POST for one command, byte for byte: the device field, the product
// field and the command encoded with EncodeRequest as the file part. Encodes straight
// into the body, so building it allocates the body once and nothing else.
std::string RequestBody(std::string_view uuid, std::string_view command);

}  // namespace velmora::protocol
