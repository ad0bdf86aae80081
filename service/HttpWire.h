#pragma once
// The common request and reply of a kept-alive HTTP/1.1 connection, read and written without
// cpp-httplib's byte-wise parser: a request whose head and Content-Length body are whole among
// the bytes read so far is taken into the httplib::Request that cpp-httplib would fill, and a
// reply's head is written with the bytes cpp-httplib writes. Every other request (chunked or
// encoded bodies, "Expect", ranges, compressed replies, HEAD, HTTP/1.0, escapes in the path,
// odd or oversized lines) is left to cpp-httplib.
#include <httplib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace loomserve {

// Fills `req` (method, target, version, path, params, headers) from the request at the start of
// `bytes` and returns its size with the body, which is left in `body`; 0, with `req` to be
// dropped, when the request is not whole there or not a common one.
size_t ReadCommonRequest(std::string_view bytes, httplib::Request& req, std::string_view& body);

// cpp-httplib's reason phrase of a status.
const char* StatusText(int status);

// The status line and the headers, in the order of the headers' map, and the blank line.
std::string ReplyHead(int status, const httplib::Headers& headers);

}  // namespace loomserve
