#include "AccountSecret.h"

#include <fcntl.h>
#include <glog/logging.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Base64.h"
#include "FileHelpers.h"
#include "SpecialFolders.h"

namespace {

constexpr unsigned char kMagic[4] = {'L', 'D', 'K', '1'};
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::size_t kKeyBytes = 32;
// Binds the cipher text to its field.
constexpr unsigned char kAad[] = {'U', 'S', 'E', 'R', 'P', 'W', 'S', 'D'};

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

bool ReadAll(int fd, unsigned char* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, out + done, count - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  char extra;
  return ::read(fd, &extra, 1) == 0;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd, data + done, count - done);
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return ::fsync(fd) == 0;
}

}  // namespace

CAccountSecret::CAccountSecret(CString keyFile) : m_strKeyFile(std::move(keyFile)) {}

CString CAccountSecret::DefaultKeyFile() {
  CString folder = GetShortPathName(GetSpecialFolder(SpecialFolder::LocalAppData));
  return folder + u"\\dadudarid\\account.key";
}

bool CAccountSecret::LoadKey(bool create) {
  if (m_bHaveKey) return true;
  const std::filesystem::path path = DiskPath(m_strKeyFile);
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    struct stat info {};
    const bool owned = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                       (info.st_mode & 077) == 0;
    const bool read = owned && ReadAll(fd, m_key, kKeyBytes);
    ::close(fd);
    if (!owned) LOG(ERROR) << "account key file is not the user's own (mode 0600): " << path;
    else if (!read) LOG(ERROR) << "account key file is damaged: " << path;
    m_bHaveKey = read;
    return m_bHaveKey;
  }
  if (!create) return false;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  ::chmod(path.parent_path().c_str(), 0700);
  unsigned char key[kKeyBytes];
  if (RAND_bytes(key, sizeof key) != 1) return false;
  const std::filesystem::path temp = path.string() + ".new";
  ::unlink(temp.c_str());
  fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    LOG(ERROR) << "cannot create the account key file " << path;
    return false;
  }
  const bool written = WriteAll(fd, key, sizeof key);
  ::close(fd);
  // A second copy of the program that made one first keeps its key.
  if (!written || ::link(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return LoadKey(false);
  }
  ::unlink(temp.c_str());
  std::memcpy(m_key, key, sizeof key);
  m_bHaveKey = true;
  return true;
}

CString CAccountSecret::Protect(const CString& password) {
  if (password.IsEmpty()) return CString();
  if (!LoadKey(true)) {
    LOG(ERROR) << "no account key: the password is not saved";
    return CString();
  }
  const std::string plain = password.ToUtf8();
  std::vector<unsigned char> out(sizeof kMagic + kNonceBytes + plain.size() + kTagBytes);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  unsigned char* nonce = out.data() + sizeof kMagic;
  unsigned char* cipher = nonce + kNonceBytes;
  unsigned char* tag = cipher + plain.size();
  if (RAND_bytes(nonce, kNonceBytes) != 1) return CString();
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, m_key, nonce) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, kAad, sizeof kAad) != 1 ||
      EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), cipher + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) != 1)
    return CString();
  return CBase64::Encode(out);
}

CAccountSecret::Kind CAccountSecret::Unprotect(const CString& field, CString& password) {
  password.Empty();
  std::vector<BYTE> bytes;
  if (field.IsEmpty()) return Kind::Empty;
  if (!CBase64::Decode(field, bytes)) return Kind::Unreadable;
  const bool marked = bytes.size() >= sizeof kMagic + kNonceBytes + kTagBytes &&
                      std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
  if (!marked) {
    password = CBase64::DecodeText(field);
    return password.IsEmpty() ? Kind::Unreadable : Kind::Plain;
  }
  if (!LoadKey(false)) return Kind::Foreign;
  const unsigned char* nonce = bytes.data() + sizeof kMagic;
  const unsigned char* cipher = nonce + kNonceBytes;
  const std::size_t cipherBytes = bytes.size() - sizeof kMagic - kNonceBytes - kTagBytes;
  std::vector<unsigned char> tag(cipher + cipherBytes, cipher + cipherBytes + kTagBytes);
  std::string plain(cipherBytes, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, m_key, nonce) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, kAad, sizeof kAad) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, cipher,
                        static_cast<int>(cipherBytes)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) != 1)
    return Kind::Foreign;
  password = CString::FromUtf8(plain);
  return Kind::Protected;
}
