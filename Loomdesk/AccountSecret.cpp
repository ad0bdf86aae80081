/*
 * Encrypts and decrypts single password fields with a key that is fetched on first need and then
 * kept in the object. Both Protect and Unprotect go through LoadKey, which tries the desktop's
 * secret store and then the key file; only Protect lets it make a new key. Unprotect also reads
 * older fields that carry no marker and tells the caller by its Kind which case it met.
 */
#include "AccountSecret.h"

#include <fcntl.h>
#include <glog/logging.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "Base64.h"
#include "FileHelpers.h"
#include "UserFolders.h"

#ifdef LOOMDESK_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace {

// Tells a protected field from an older one. Changing these bytes would make saved fields read as
// older Base64 text.
constexpr unsigned char kMagic[4] = {'L', 'D', 'K', '1'};
// This is the nonce length OpenSSL's GCM uses by default, so no call sets it; another length would
// need one before the key and nonce are given.
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::size_t kKeyBytes = 32;
// Binds the cipher text to its field.
constexpr unsigned char kAad[] = {'U', 'S', 'E', 'R', 'P', 'W', 'S', 'D'};

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// Succeeds only when the file holds exactly `count` bytes. Short reads are continued, while an
// early end or a read error fails; `out` may then be partly written.
bool ReadAll(int fd, unsigned char* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, out + done, count - done);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  char extra;
  // One more read must find the end of the file, so a 33-byte key file is refused like a 31-byte
  // one.
  return ::read(fd, &extra, 1) == 0;
}

#ifdef LOOMDESK_HAVE_LIBSECRET
// The desktop's secret store keeps the key under the key file's path, so that
// every key file stands for its own key there too.
const SecretSchema* KeySchema() {
  // Static, because the address handed out must stay valid after the call. The attribute name must
  // match the "keyfile" passed by the lookup and the store.
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.loomdesk.AccountKey";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "keyfile";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

// Only a session bus can lead to a secret service; without one the lookup
// would try to start a bus of its own.
bool SecretStoreReachable() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return bus != nullptr && *bus != '\0';
}

bool LookupStoredKey(const std::string& id, unsigned char* key) {
  if (!SecretStoreReachable()) return false;
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(KeySchema(), nullptr, &error, "keyfile", id.c_str(), nullptr);
  if (error != nullptr) {
    LOG(WARNING) << "no secret service for the account key: " << error->message;
    g_error_free(error);
    return false;
  }
  // No error and no value means the store answered but holds no key for this path.
  if (value == nullptr) return false;
  std::vector<BYTE> bytes;
  // An entry that does not decode to exactly 32 bytes counts as no key, and `key` is left
  // untouched.
  const bool ok = CBase64::Decode(CString::FromUtf8(value), bytes) && bytes.size() == kKeyBytes;
  secret_password_free(value);
  if (ok) std::memcpy(key, bytes.data(), kKeyBytes);
  return ok;
}

bool StoreKey(const std::string& id, const unsigned char* key) {
  if (!SecretStoreReachable()) return false;
  // The store takes zero-terminated text, and raw key bytes may contain a zero, hence Base64.
  const std::string text = CBase64::Encode(key, kKeyBytes).ToUtf8();
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(KeySchema(), SECRET_COLLECTION_DEFAULT, "Loomdesk saved accounts",
                                                     text.c_str(), nullptr, &error, "keyfile", id.c_str(), nullptr);
  if (error != nullptr) {
    LOG(WARNING) << "the account key stays in its file: " << error->message;
    g_error_free(error);
    return false;
  }
  return stored != FALSE;
}
#else
// Without libsecret both calls fail, which leaves LoadKey with the key file alone.
bool LookupStoredKey(const std::string&, unsigned char*) { return false; }
bool StoreKey(const std::string&, const unsigned char*) { return false; }
#endif

}  // namespace

CAccountSecret::CAccountSecret(CString keyFile) : m_strKeyFile(std::move(keyFile)) {}

CString CAccountSecret::DefaultKeyFile() {
  CString folder = GetShortPathName(GetSpecialFolder(SpecialFolder::LocalAppData));
  return folder + u"\\dadudarid\\account.key";
}

// Sets m_bHaveKey only once m_key holds a whole key, and later calls return at once. With `create`
// false nothing is written to the store or the disk.
bool CAccountSecret::LoadKey(bool create) {
  if (m_bHaveKey) return true;
  const std::filesystem::path path = DiskPath(m_strKeyFile);
  // The desktop's secret store first, then the key file.
  if (LookupStoredKey(path.string(), m_key)) {
    m_bHaveKey = true;
    return true;
  }
  // O_NOFOLLOW makes the open fail when the key file's own name is a symbolic link.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    struct stat info {};
    // Checked on the open descriptor, so the file judged is the file read. The mask 077 refuses
    // any right for group or others: 0600 passes, 0640 does not.
    const bool owned =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    const bool read = owned && ReadAll(fd, m_key, kKeyBytes);
    ::close(fd);
    if (!owned)
      LOG(ERROR) << "account key file is not the user's own (mode 0600): " << path;
    else if (!read)
      LOG(ERROR) << "account key file is damaged: " << path;
    // A file that was opened but refused ends the call here, even with `create` set. It is not
    // replaced by a new key, which could not open the fields protected with the old one.
    m_bHaveKey = read;
    return m_bHaveKey;
  }
  if (!create) return false;
  unsigned char fresh[kKeyBytes];
  // The fresh key is taken over only after the store has accepted it; otherwise a key that is lost
  // at exit could protect saved fields. On failure the key file is used instead.
  if (RAND_bytes(fresh, sizeof fresh) == 1 && StoreKey(path.string(), fresh)) {
    std::memcpy(m_key, fresh, sizeof fresh);
    m_bHaveKey = true;
    return true;
  }
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  ::chmod(path.parent_path().c_str(), 0700);
  unsigned char key[kKeyBytes];
  if (RAND_bytes(key, sizeof key) != 1) return false;
  // Only the user may read it, and a second copy of the program that made one first keeps its key.
  AtomicFileOptions options;
  options.newFileMode = 0600;
  options.keepExisting = true;
  const AtomicFileResult written =
      WriteFileAtomically(path.string(), std::string_view(reinterpret_cast<const char*>(key), sizeof key), options);
  if (!written) {
    if (written.error != EEXIST) LOG(ERROR) << "cannot create the account key file " << path;
    // Reads the key that another copy of the program may have written meanwhile. Passing false
    // keeps this from recursing again.
    return LoadKey(false);
  }
  std::memcpy(m_key, key, sizeof key);
  m_bHaveKey = true;
  return true;
}

// Each call draws a new nonce, so the same password gives a different field each time. An empty
// result for a password that is not empty means that nothing was protected.
CString CAccountSecret::Protect(const CString& password) {
  if (password.IsEmpty()) return CString();
  if (!LoadKey(true)) {
    LOG(ERROR) << "no account key: the password is not saved";
    return CString();
  }
  const std::string plain = password.ToUtf8();
  // The parts lie one after another: an 8-byte password gives 4 + 12 + 8 + 16 = 40 bytes before
  // Base64. GCM needs no padding, so the cipher text is as long as the password's UTF-8 text.
  std::vector<unsigned char> out(sizeof kMagic + kNonceBytes + plain.size() + kTagBytes);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  unsigned char* nonce = out.data() + sizeof kMagic;
  unsigned char* cipher = nonce + kNonceBytes;
  unsigned char* tag = cipher + plain.size();
  if (RAND_bytes(nonce, kNonceBytes) != 1) return CString();
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  // The order is fixed by GCM: key and nonce, then the bound data (a null output marks it), then
  // the text, and the tag only after the final step.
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
  // A marked field has at least 4 + 12 + 16 = 32 bytes; the length is tested first so that the
  // comparison stays inside the buffer.
  const bool marked =
      bytes.size() >= sizeof kMagic + kNonceBytes + kTagBytes && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
  if (!marked) {
    // Without the marker the field is read as an older one. If that yields no text it is reported
    // as Unreadable, not as an empty password.
    password = CBase64::DecodeText(field);
    return password.IsEmpty() ? Kind::Unreadable : Kind::Plain;
  }
  // No key is made here, since a new one could not open a field that already exists.
  if (!LoadKey(false)) return Kind::Foreign;
  const unsigned char* nonce = bytes.data() + sizeof kMagic;
  const unsigned char* cipher = nonce + kNonceBytes;
  // Cannot go below zero, because the marker test has required at least 32 bytes.
  const std::size_t cipherBytes = bytes.size() - sizeof kMagic - kNonceBytes - kTagBytes;
  std::vector<unsigned char> tag(cipher + cipherBytes, cipher + cipherBytes + kTagBytes);
  std::string plain(cipherBytes, '\0');
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  // The final step checks the tag and fails for another key or a changed byte. Until then `plain`
  // is unverified, so `password` is filled only after it and stays empty on Foreign.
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
