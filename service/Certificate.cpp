/*
 * Creates a P-256 key and a certificate signed with it, and writes both as PEM files. Building
 * goes in a fixed order: public key and names first, then the extensions, one of which is computed
 * from that key, and the signature last because it covers them. OpenSSL objects that live across
 * checks sit in owning pointers, so a failed Check frees them as it throws.
 */
#include "Certificate.h"

#include "Crypto.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace loomserve {

namespace {
// The free function is part of the type, so the pointers need no stored deleter.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate: ") + what);
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate stands as both issuer and subject, and the "hash" key identifier is computed
  // from its public key, which must therefore be set already. X509_add_ext adds a copy, so ext
  // still frees its own.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  Check(ext != nullptr && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

// Writes through a temporary file and renames it, so a crash never leaves half a file.
template <typename Writer>
void WriteFile(const std::filesystem::path& path, mode_t mode, Writer write) {
  // The temporary file lies beside its target, as rename cannot cross file systems.
  std::filesystem::path temp = path;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  Check(fd >= 0, "cannot create file");
  FILE* file = fdopen(fd, "w");
  if (!file) {
    ::close(fd);
    Check(false, "cannot open file");
  }
  bool ok = write(file);
  // Closing flushes the buffer, so a full disk may show only here. fclose stands first so that it
  // runs even after a failed write.
  ok = (std::fclose(file) == 0) && ok;
  Check(ok, "cannot write file");
  std::filesystem::rename(temp, path);
}
}  // namespace

void EnsureSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
  // One missing file renews both, because a certificate is useful only with its own key.
  if (std::filesystem::exists(certFile) && std::filesystem::exists(keyFile)) return;

  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");

  CertPtr cert(X509_new());
  Check(cert != nullptr, "X509_new");
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  std::string serial = RandomBytes(8);
  BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(serial.data()), 8, nullptr);
  Check(bn != nullptr, "serial");
  BN_set_bit(bn, 62);  // positive and non-zero
  BN_clear_bit(bn, 63);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Starting an hour back lets clients with a slightly slow clock accept a new certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 3650);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Loomdesk"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("loomserve"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  // Marked as a CA because clients load this same file as their trust anchor.
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
  AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(cert.get(), NID_subject_key_identifier, "hash");
  AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost");
  // X509_sign returns the signature's length, not 1, on success.
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

  // The key is unencrypted, so its file is for the owner only; the certificate may be read by
  // others.
  WriteFile(keyFile, 0600,
            [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1; });
  WriteFile(certFile, 0644, [&](FILE* f) { return PEM_write_X509(f, cert.get()) == 1; });
}

}  // namespace loomserve
