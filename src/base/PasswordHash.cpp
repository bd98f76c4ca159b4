#include "base/PasswordHash.h"

#include "base/HexText.h"
#include "platform/core/Exceptions.h"

#include <QByteArray>
#include <QList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr std::string_view Scheme = "pbkdf2-sha256";
constexpr int Iterations = 600'000;
constexpr int SaltSize = 16;
constexpr int KeySize = 32;

std::string DeriveKey(std::string_view password, const std::string& salt, int iterations)
{
    std::string key(KeySize, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          int(salt.size()), iterations, EVP_sha256(), KeySize,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw Exception("The password cannot be checked!");
    return key;
}

} // namespace

std::string MakePasswordHash(std::string_view password)
{
    std::string salt(SaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), SaltSize) != 1)
        throw Exception("No random numbers are available!");
    return std::string(Scheme) + '$' + std::to_string(Iterations) + '$' + BytesToHex(salt) + '$' +
           BytesToHex(DeriveKey(password, salt, Iterations));
}

bool MatchesPasswordHash(std::string_view password, std::string_view stored)
{
    const QList<QByteArray> parts = QByteArray(stored.data(), qsizetype(stored.size())).split('$');
    if (parts.size() != 4 || parts[0] != Scheme.data())
        return false;
    bool isNumber = false;
    const int iterations = parts[1].toInt(&isNumber);
    const std::string salt = HexToBytes(parts[2].toStdString());
    const std::string key = HexToBytes(parts[3].toStdString());
    if (!isNumber || iterations < 1 || iterations > 10 * Iterations || salt.empty() ||
        2 * salt.size() != std::size_t(parts[2].size()) || key.size() != KeySize || 2 * KeySize != parts[3].size())
        return false;
    return CRYPTO_memcmp(DeriveKey(password, salt, iterations).data(), key.data(), KeySize) == 0;
}
