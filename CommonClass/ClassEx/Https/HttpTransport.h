// The transport of the request layer, over libcurl: JSON content type, UTF-8
// bodies, a GET that may carry a body, the time-outs of the settings, a DNS
// cache and TLS sessions shared by all handles, and connections kept between
// requests. TLS peer and host verification are always on.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "CString.h"

// Transport results: 0 when the service answered with a 2xx status; a
// libcurl failure as its negated code (-28 a time-out, -7 no connection, -60
// an untrusted certificate); another HTTP status negated (-400, -401, -500).
enum : int {
  HTTP_RESULT_OK = 0,
  HTTP_RESULT_TIMEOUT = -28,
  HTTP_RESULT_BAD_REQUEST = -400,
  HTTP_RESULT_UNAUTHORIZED = -401,
};

// Log the reply text of every request (true by default; start-up clears it
// when ConfigSvr.ini [Setting] LOG_RESULT is "FALSE").
extern std::atomic<bool> g_bLogRequestResult;

// Send a request to the URL and put the reply text (UTF-8, as received) into
// reply; return the transport result. Each request is logged with its URL,
// body, status, time and result, secrets masked.
int HttpSyncGet(const CString& url, const CString& body, std::string& reply);
int HttpSyncPost(const CString& url, const CString& body, std::string& reply);
// The same with the URL and the body as UTF-8 text.
int HttpSyncGetUtf8(const std::string& url, const std::string& body, std::string& reply);
int HttpSyncPostUtf8(const std::string& url, const std::string& body, std::string& reply);

// The libcurl write callback: appends the block to the std::string at
// userdata and returns the block's size.
std::size_t HttpSyncWriteCallback(char* data, std::size_t size, std::size_t count, void* userdata);

// ---- object storage: a multipart form post and a GET streamed into a sink ----
// Both go to a storage URL (not through HttpBuildUrl), verify the peer and
// the host against the CA setting, run through the transfer runner (off the UI
// thread there) and log one line without the form's values.

// One part of a multipart form.
struct HttpFormPart {
  std::string name;
  std::string value;  // the text (UTF-8); for a file part the file's path on disk (UTF-8)
  bool file = false;  // libcurl reads the file when it sends the form; the part's file name
                      // is the file's own and its content type follows from the extension
};

struct HttpStorageResult {
  long status = 0;   // the HTTP status; 0 when none arrived
  int curlCode = 0;  // libcurl's result, 0 when the transfer went through
  std::string text;  // libcurl's text for that result

  // A status of 400 or more, or none at all, is a failure.
  bool Succeeded() const { return curlCode == 0 && status > 0 && status < 400; }
};

// Posts the form; connect time-out 10 s, total 10 s. The answer body (UTF-8) goes
// to reply.
HttpStorageResult HttpPostForm(const CString& url, const std::vector<HttpFormPart>& parts, std::string& reply);

// A sink of a streamed body: libcurl's write-callback shape; a return other
// than size * count ends the transfer with an error.
using HttpWriteFunction = std::size_t (*)(char* data, std::size_t size, std::size_t count, void* context);
// GETs the URL and hands the body to write block by block as it arrives;
// nothing is held in memory. Connect time-out 10 s, total 300 s.
HttpStorageResult HttpGetStreamed(const CString& url, HttpWriteFunction write, void* context);

// libcurl's global set-up; start-up calls it once, before any thread transfers.
void HttpTransportGlobalInit();
