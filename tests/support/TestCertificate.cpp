/*
 * Makes a P-256 key, builds a certificate around it, signs the certificate with that same key and
 * writes both out as PEM. OpenSSL objects sit in unique_ptrs, and Require turns a failed step into
 * an exception, so a failure part way still frees them. The certificate file is written first, so
 * it can be left behind when writing the key fails.
 */
#include "tests/support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace testing_support {

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: cannot ") + what);
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Issuer and subject are the same certificate, because it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  Extension ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  Require(ext && X509_add_ext(cert, ext.get(), -1) == 1, "add an extension");
}

Certificate SelfSigned(EVP_PKEY* key) {
  Certificate cert(X509_new());
  Require(cert != nullptr, "make a certificate");
  // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from an hour ago until a day from now, so a slightly slow clock still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509_set_pubkey(cert.get(), key);
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
  // Signing comes last because the signature covers the fields and extensions set above.
  Require(X509_sign(cert.get(), key, EVP_sha256()) > 0, "sign the certificate");
  return cert;
}

template <class Write>
void WritePem(const std::filesystem::path& file, Write write) {
  BIO* out = BIO_new_file(file.c_str(), "w");
  Require(out != nullptr, "create a PEM file");
  const bool ok = write(out) == 1;
  // The BIO is a raw pointer, so it is freed before Require can throw.
  BIO_free(out);
  Require(ok, "write a PEM file");
}

}  // namespace

void MakeTestCertificate(const std::filesystem::path& certificate,
                         const std::filesystem::path& key) {
  Key pair(EVP_EC_gen("P-256"));
  Require(pair != nullptr, "make a key");
  Certificate cert = SelfSigned(pair.get());
  WritePem(certificate, [&](BIO* out) { return PEM_write_bio_X509(out, cert.get()); });
  WritePem(key, [&](BIO* out) {
    return PEM_write_bio_PrivateKey(out, pair.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
}

}  // namespace testing_support
