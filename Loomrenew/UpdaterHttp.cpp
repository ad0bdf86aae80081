/*
 * Performs the updater's HTTP work with one libcurl handle per call: a GET collected in memory and
 * a download written straight to a file. Both take the certificate file from one process-wide
 * setting, read under its lock at each call, so a change applies from the next transfer. The GET
 * also uses a DNS cache that outlives its handle. Results are folded into one int, whose meaning
 * differs between the two functions.
 */
#include "UpdaterHttp.h"

#include <unistd.h>

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "FileHelpers.h"
#include "IniFile.h"
#include "TextConvert.h"

namespace {

std::mutex& SettingsLock() {
  static std::mutex lock;
  return lock;
}

// Hands out a reference to the shared text, so callers hold SettingsLock for as long as they use
// it.
CString& CaFileSetting() {
  static CString path;
  return path;
}

// The DNS cache shared by every transfer of the process, used by one transfer at a time.
class DnsShare {
 public:
  // The local static is built once, on first use, even when several threads arrive together. It
  // may be null, and the caller then goes without the shared cache.
  static CURLSH* Get() {
    static DnsShare share;
    return share.handle_;
  }

 private:
  DnsShare() : handle_(curl_share_init()) {
    if (!handle_) return;
    curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    // libcurl passes this pointer back to both lock callbacks. The unary plus on their lambdas
    // makes them plain function pointers, which a variadic call such as curl_share_setopt needs.
    curl_share_setopt(handle_, CURLSHOPT_USERDATA, &lock_);
    curl_share_setopt(
        handle_, CURLSHOPT_LOCKFUNC,
        +[](CURL*, curl_lock_data, curl_lock_access, void* lock) { static_cast<std::mutex*>(lock)->lock(); });
    curl_share_setopt(
        handle_, CURLSHOPT_UNLOCKFUNC,
        +[](CURL*, curl_lock_data, void* lock) { static_cast<std::mutex*>(lock)->unlock(); });
  }
  ~DnsShare() {
    if (handle_) curl_share_cleanup(handle_);
  }
  std::mutex lock_;
  CURLSH* handle_;
};

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct HeaderDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Peer and host verification stay on (libcurl's defaults); the configured certificates, if any.
void SetVerification(CURL* curl, const std::string& caFile) {
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 requires the certificate to carry the name of the host in the URL.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
}

// libcurl takes any count other than the one it passed as a write error and aborts, so the whole
// block is reported as taken.
std::size_t AppendBlock(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

std::string CaFileOnDisk() {
  const CString path = GetUpdaterCaFile();
  return path.IsEmpty() ? std::string() : DiskPath(path).string();
}

}  // namespace

void SetUpdaterCaFile(const CString& path) {
  std::lock_guard guard(SettingsLock());
  CaFileSetting() = path;
}

CString GetUpdaterCaFile() {
  std::lock_guard guard(SettingsLock());
  return CaFileSetting();
}

CString ReadInstallationCaFile(const CString& installFolder) {
  return ReadIniValue(u"Setting", u"CaFile", installFolder + u"\\ConfigSvr.ini");
}

int UpdaterHttpGet(CString& body, const CString& request, const CString& url) {
  const std::string urlText = CStringToUtf8(url);
  // libcurl does not copy the POSTFIELDS data, so this string has to live until the transfer is
  // over; the same goes for the header list below.
  const std::string requestText = CStringToUtf8(request);
  EasyHandle curl(curl_easy_init());
  if (!curl) return 0;
  if (CURLSH* share = DnsShare::Get()) curl_easy_setopt(curl.get(), CURLOPT_SHARE, share);
  curl_easy_setopt(curl.get(), CURLOPT_DNS_CACHE_TIMEOUT, 300L);
  curl_easy_setopt(curl.get(), CURLOPT_URL, urlText.c_str());
  std::unique_ptr<curl_slist, HeaderDeleter> headers(
      curl_slist_append(nullptr, "Content-Type: application/json;charset=utf-8"));
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_POST, 0L);
  // Setting POSTFIELDS turns the request into a POST; CUSTOMREQUEST puts the word GET back while
  // the body is still sent.
  if (!requestText.empty()) {
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, requestText.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(requestText.size()));
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "GET");
  }
  SetVerification(curl.get(), CaFileOnDisk());
  std::string received;
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, AppendBlock);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
  // Keeps libcurl from using signals for its timeouts, which matters because transfers run on
  // threads other than the main one.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
  const CURLcode result = curl_easy_perform(curl.get());
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  // An error status wins over the libcurl code: a 404 whose body broke off gives -404, while a
  // timeout before any reply gives -28.
  if (result != CURLE_OK) return status >= 400 ? -static_cast<int>(status) : -static_cast<int>(result);
  CString text = Utf8ToCString(received);
  // Set before the status is judged, so the caller of a failed request can still read the
  // service's error text.
  body = text.IsEmpty() ? CString(u"{}") : text;
  return status >= 400 ? -static_cast<int>(status) : 0;
}

// libcurl passes a size of 1, so `count` is the number of bytes. A short fwrite, as on a full
// disk, returns fewer items and so makes libcurl abort the transfer.
std::size_t UpdaterProgressCallback(char* data, std::size_t size, std::size_t count, void* state) {
  auto* download = static_cast<UpdaterDownloadState*>(state);
  download->bytes += static_cast<long long>(count);
  return std::fwrite(data, size, count, download->file);
}

int UpdaterDownloadFile(const CString& folder, const CString& file, const CString& url) {
  const std::string urlText = CStringToUtf8(url);
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(DiskPath(folder + u"\\" + file).c_str(), "wb"));
  if (!out) return 0;
  EasyHandle curl(curl_easy_init());
  if (!curl) return 0;
  UpdaterDownloadState state{out.get(), 0};
  curl_easy_setopt(curl.get(), CURLOPT_URL, urlText.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, UpdaterProgressCallback);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
  // Limits the whole transfer, not a pause in it: a file that needs more than five minutes fails.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 300L);
  SetVerification(curl.get(), CaFileOnDisk());
  const CURLcode result = curl_easy_perform(curl.get());
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  curl.reset();
  // On disk before anything renames it into place.
  const bool flushed = std::fflush(out.get()) == 0 && ::fsync(::fileno(out.get())) == 0;
  // An error page that arrives in full is still a failed download.
  return result == CURLE_OK && status < 400 && state.bytes > 0 && flushed ? 1 : 0;
}
