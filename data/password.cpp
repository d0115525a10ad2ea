#include "data/password.h"

#include "core/util/exception.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace lorvane::core {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& APassword, const QByteArray& ASalt, int AIterations)
{
    QByteArray secret = APassword.toUtf8();
    QByteArray out(TPbkdf2PasswordEncoder::HashSize, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                     reinterpret_cast<const unsigned char*>(ASalt.constData()), int(ASalt.size()),
                                     AIterations, EVP_sha256(), int(out.size()),
                                     reinterpret_cast<unsigned char*>(out.data()));
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    if (ok != 1)
        throw Exception(QStringLiteral("Password hashing failed"));
    return out;
}

std::shared_ptr<IPasswordEncoder>& encoderSlot()
{
    static std::shared_ptr<IPasswordEncoder> encoder;
    return encoder;
}

} // namespace

TPbkdf2PasswordEncoder::TPbkdf2PasswordEncoder(int AIterations)
    : fIterations(qBound(1, AIterations, MaxIterations))
{
}

QString TPbkdf2PasswordEncoder::Encode(const QString& APassword) const
{
    QByteArray salt(SaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw Exception(QStringLiteral("No random bytes for a password salt"));
    const QByteArray hash = derive(APassword, salt, fIterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(fIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool TPbkdf2PasswordEncoder::Verify(const QString& APassword, const QString& AEncoded) const
{
    const QStringList parts = AEncoded.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto stored = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !stored || salt.decoded.isEmpty() || stored.decoded.size() != HashSize)
        return false;
    const QByteArray typed = derive(APassword, salt.decoded, iterations);
    return CRYPTO_memcmp(typed.constData(), stored.decoded.constData(), size_t(HashSize)) == 0;
}

IPasswordEncoder& PasswordEncoder()
{
    std::shared_ptr<IPasswordEncoder>& slot = encoderSlot();
    if (!slot)
        slot = std::make_shared<TPbkdf2PasswordEncoder>();
    return *slot;
}

void SetPasswordEncoder(std::shared_ptr<IPasswordEncoder> AEncoder)
{
    encoderSlot() = std::move(AEncoder);
}

} // namespace lorvane::core
