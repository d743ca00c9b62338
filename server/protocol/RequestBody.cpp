/*
 * Lays out a multipart body of three parts: device, product and command file, in that order. The
 * boundary named in the content type must equal the one between the parts, so both come from the
 * same constant.
 */
#include "server/protocol/RequestBody.h"

#include "server/codec/TextCodec.h"
#include "server/protocol/Protocol.h"

namespace velmora::protocol {
namespace {

// The leading line break ends the data of the part before. Two extra dashes precede the boundary
// in the body, but not in the content type.
void AppendDelimiter(std::string& body) {
    body += "\r\n--";
    body += Boundary;
    body += "\r\n";
}

void AppendDisposition(std::string& body, std::string_view field) {
    body += "Content-Disposition: form-data; name=\"";
    body += field;
    body += "\"";
}

}  // namespace

std::string RequestContentType() {
    return std::string("multipart/form-data; boundary=").append(Boundary);
}

std::string RequestBody(std::string_view uuid, std::string_view command) {
    std::string body;
    // 512 has to cover all the fixed text, or the body would be allocated again while it grows.
    body.reserve(512 + uuid.size() + EncodedRequestLength(command.size()));
    AppendDelimiter(body);
    AppendDisposition(body, DeviceField);
    body += "\r\n\r\n";
    body += uuid;
    AppendDelimiter(body);
    AppendDisposition(body, ProductField);
    body += "\r\n\r\n";
    body += ProductName;
    AppendDelimiter(body);
    AppendDisposition(body, CommandField);
    body += "; filename=\"";
    body += CommandFileName;
    body += "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    EncodeRequestAppend(command, body);
    // The two dashes after this last boundary mark the end of the body, so AppendDelimiter does
    // not fit here.
    body += "\r\n--";
    body += Boundary;
    body += "--\r\n";
    return body;
}

}  // namespace velmora::protocol
