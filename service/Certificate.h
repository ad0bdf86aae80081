#pragma once
// The TLS certificate of loomserve.
#include <filesystem>
#include <string>

namespace loomserve {

// Makes a self-signed certificate (EC P-256, ten years, subjectAltName 127.0.0.1, ::1 and
// localhost) and its key at the two paths unless both exist. Clients trust the certificate
// file as their CA file. Throws std::runtime_error when it cannot be written.
void EnsureSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile);

}  // namespace loomserve
