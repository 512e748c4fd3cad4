#pragma once

#include <filesystem>

namespace testing_support {

// Writes a fresh self-signed certificate for the address 127.0.0.1 and its private key as PEM
// files. The certificate is its own authority: trusting it as a CA file verifies it.
void MakeTestCertificate(const std::filesystem::path& certificate,
                         const std::filesystem::path& key);

}  // namespace testing_support
