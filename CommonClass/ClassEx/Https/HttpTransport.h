// The transport of the request layer, over libcurl: JSON content type, UTF-8
// bodies, a GET that may carry a body, the time-outs of the settings, a DNS
// cache and TLS sessions shared by all handles, and connections kept between
// requests. TLS peer and host verification are always on.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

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

// The libcurl write callback: appends the block to the std::string at
// userdata and returns the block's size.
std::size_t HttpSyncWriteCallback(char* data, std::size_t size, std::size_t count, void* userdata);
