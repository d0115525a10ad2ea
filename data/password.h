#pragma once

#include <QString>

#include <memory>

namespace lorvane::core {

// Turns a password into what a user store keeps, and checks a typed password
// against it. What is stored never gives the password back.
class IPasswordEncoder {
public:
    virtual ~IPasswordEncoder() = default;
    // A new stored form of the password (a fresh salt on every call).
    virtual QString Encode(const QString& APassword) const = 0;
    // Whether the password matches the stored form; false for a stored form
    // this encoder cannot read.
    virtual bool Verify(const QString& APassword, const QString& AEncoded) const = 0;
};

// Salted PBKDF2 over HMAC-SHA-256 (OpenSSL). The stored form is
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>", so the cost
// can grow later while old entries still verify. Hashes are compared in
// constant time.
class TPbkdf2PasswordEncoder : public IPasswordEncoder {
public:
    static constexpr int DefaultIterations = 600000;
    static constexpr int SaltSize = 16;
    static constexpr int HashSize = 32;
    // Stored forms asking for more work than this are refused unread.
    static constexpr int MaxIterations = 10000000;

    explicit TPbkdf2PasswordEncoder(int AIterations = DefaultIterations);

    QString Encode(const QString& APassword) const override;
    bool Verify(const QString& APassword, const QString& AEncoded) const override;

    int Iterations() const { return fIterations; }

private:
    int fIterations;
};

// The process-wide encoder for host code, created on first use.
IPasswordEncoder& PasswordEncoder();
// Replaces it (tests use a cheap cost); null restores the default.
void SetPasswordEncoder(std::shared_ptr<IPasswordEncoder> AEncoder);

} // namespace lorvane::core
