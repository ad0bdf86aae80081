// Request URLs: "https://" host ":" port, the path prefix and the whole path,
// the common query keys, then the caller's query text.
#pragma once

#include <string>

#include "CString.h"

// The text escaped for a URL query value: its UTF-8 bytes, with control
// bytes, bytes from 0x7F on, the blank and " # $ % & + , ; < = > ? @ [ \ ] ^ `
// { | } written as "%xx" (lowercase hex); letters, digits and ! ' ( ) * - . /
// : _ ~ stay. The whole text, however long.
CString UrlEscape(CString text);

// One query pair for a caller's query text: "&key=value" with the value
// escaped, so that no value can add or override a key.
CString HttpQueryParam(CString key, CString value);
CString HttpQueryParam(CString key, long long value);

// The URL of a request to the service:
//  1. "https://", the host of `g_serverEnvironment`, ":" and the port;
//  2. the path prefix ("/basic", "/order", "/file" or "/meslog", taken from
//     the beginning of the path; none for another path), the whole path, "?";
//  3. "t", "cUCode" (the factory code upper-cased, only with
//     withFactoryCode), "ip", "mac", "cMaker", "module=0", "vv", each
//     "key=value&" with the value escaped;
//  4. the caller's query text without one leading "&", then "&";
//  5. trailing "?" and then trailing "&" characters trimmed.
// In the caller's text, characters that a query cannot hold as they are
// (spaces, "#", non-ASCII, a stray "%") are escaped, escapes already made
// stay, and a pair whose key is one of the common keys written in step 3 is
// dropped (logged). The last argument is not used.
CString HttpBuildUrl(CString path, CString query, BOOL withFactoryCode, int reserved = 0);
void HttpBuildUrl(CString& url, CString path, CString query, BOOL withFactoryCode, int reserved = 0);
// The same URL as UTF-8 text.
std::string HttpBuildUrlUtf8(const CString& path, const CString& query, BOOL withFactoryCode);

// The prefix of a service path ("/basic" for "/basic/user/list"), or empty.
CString HttpPathPrefix(const CString& path);
