#include "frame/profile/PortalPassword.h"

#include "base/HexText.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

enum class Direction
{
    Open,
    Seal
};

unsigned char* Bytes(std::string& text)
{
    return reinterpret_cast<unsigned char*>(text.data());
}

std::string RandomBytes(int count)
{
    std::string bytes(count, '\0');
    if (RAND_bytes(Bytes(bytes), count) != 1)
        throw Exception("No random numbers are available!");
    return bytes;
}

QString KeyFile()
{
    return ExtractFilePath(Registry::FileName()) + "Portal.key";
}

// Empty when there is none.
std::string ReadKey()
{
    try {
        std::string key = ReadFileBytes(KeyFile());
        return key.size() == KeySize ? key : std::string();
    } catch (const EStreamError&) {
        return {};
    }
}

std::string MakeKey()
{
    std::string key = RandomBytes(KeySize);
    ForceDirectories(ExtractFilePath(KeyFile()));
    SafeSave(KeyFile(), key, {.Private = true, .BackupPath = {}});
    return key;
}

// Works in place. Sealing fills the tag, and opening checks it.
bool RunCipher(Direction direction, std::string key, std::string nonce, std::string& text, std::string& tag)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> owner(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
    EVP_CIPHER_CTX* cipher = owner.get();
    const bool sealing = direction == Direction::Seal;
    int length = 0;
    return cipher && EVP_CipherInit_ex(cipher, EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce), sealing) == 1 &&
           EVP_CipherUpdate(cipher, Bytes(text), &length, Bytes(text), int(text.size())) == 1 &&
           (sealing || EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_SET_TAG, TagSize, Bytes(tag)) == 1) &&
           EVP_CipherFinal_ex(cipher, Bytes(text) + length, &length) == 1 &&
           (!sealing || EVP_CIPHER_CTX_ctrl(cipher, EVP_CTRL_GCM_GET_TAG, TagSize, Bytes(tag)) == 1);
}

} // namespace

QString EncryptPortalPassword(const QString& password)
{
    if (password.isEmpty())
        return {};
    const std::string key = ReadKey();
    const std::string nonce = RandomBytes(NonceSize);
    std::string text = Utf8Encode(password);
    std::string tag(TagSize, '\0');
    if (!RunCipher(Direction::Seal, key.empty() ? MakeKey() : key, nonce, text, tag))
        throw Exception("The portal password cannot be encrypted!");
    return AnsiToWide(BytesToHex(nonce + tag + text));
}

QString DecryptPortalPassword(const QString& stored)
{
    const std::string sealed = HexToBytes(WideToAnsi(stored));
    if (sealed.size() <= NonceSize + TagSize)
        return {};
    const std::string key = ReadKey();
    std::string tag = sealed.substr(NonceSize, TagSize);
    std::string text = sealed.substr(NonceSize + TagSize);
    if (key.empty() || !RunCipher(Direction::Open, key, sealed.substr(0, NonceSize), text, tag))
        return {};
    return Utf8Decode(text);
}
