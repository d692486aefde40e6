/*
 * AES-256 in CFB128 mode over mbedtls for the video cache, in a direction fixed at construction.
 * The key and the default IV come from build-time phrases through MD5. init sets up the context
 * and starts at the default IV, start restarts at any IV of the right size, and update transforms
 * bytes one-to-one.
 */
#include "player/TSYCacheCipher.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <mbedtls/cipher.h>

#ifndef TSY_VCACHE_KEY_PHRASE
#error "TSY_VCACHE_KEY_PHRASE must come from the build settings"
#endif
#ifndef TSY_VCACHE_IV_PHRASE
#error "TSY_VCACHE_IV_PHRASE must come from the build settings"
#endif

TSYCacheCipher::TSYCacheCipher(Direction dir)
    : m_dir(dir)
{
}

TSYCacheCipher::~TSYCacheCipher()
{
    if (m_ctx) {
        mbedtls_cipher_free(m_ctx);
        delete m_ctx;
    }
}

QByteArray TSYCacheCipher::key()
{
    // Two chained MD5 digests of 16 bytes each make the 32-byte key that setkey needs for 256
    // bits.
    const QByteArray first = QCryptographicHash::hash(QByteArray(TSY_VCACHE_KEY_PHRASE), QCryptographicHash::Md5);
    const QByteArray second = QCryptographicHash::hash(first, QCryptographicHash::Md5);
    return first + second;
}

QByteArray TSYCacheCipher::initialVector()
{
    return QCryptographicHash::hash(QByteArray(TSY_VCACHE_IV_PHRASE), QCryptographicHash::Md5);
}

QByteArray TSYCacheCipher::randomVector()
{
    // Each byte is drawn separately from the system generator.
    QByteArray iv(IvSize, '\0');
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < IvSize; ++i)
        iv[i] = char(rng->bounded(255)); // 0..254, the format never uses 255
    return iv;
}

bool TSYCacheCipher::init()
{
    m_ready = false;
    // The context is created once and then reused, so calling init again sets up the same context
    // from scratch.
    if (!m_ctx) {
        m_ctx = new mbedtls_cipher_context_t;
        mbedtls_cipher_init(m_ctx);
    }
    const mbedtls_cipher_info_t* info = mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_CFB128);
    if (!info || mbedtls_cipher_setup(m_ctx, info) != 0)
        return false;
    const QByteArray k = key();
    if (mbedtls_cipher_setkey(m_ctx, reinterpret_cast<const unsigned char*>(k.constData()), 256,
                              m_dir == Encipher ? MBEDTLS_ENCRYPT : MBEDTLS_DECRYPT) != 0)
        return false;
    // The MD5 IV has 16 bytes, so init succeeds only when IvSize is 16.
    m_ready = start(initialVector());
    return m_ready;
}

bool TSYCacheCipher::start(const QByteArray& iv)
{
    // The context must exist, so init has to come first; an IV of the wrong length is refused.
    if (!m_ctx || iv.size() != IvSize)
        return false;
    if (mbedtls_cipher_set_iv(m_ctx, reinterpret_cast<const unsigned char*>(iv.constData()), IvSize) != 0)
        return false;
    return mbedtls_cipher_reset(m_ctx) == 0;
}

bool TSYCacheCipher::update(const char* in, int len, char* out)
{
    if (!m_ctx || len < 0)
        return false;
    size_t outLen = 0;
    if (mbedtls_cipher_update(m_ctx, reinterpret_cast<const unsigned char*>(in), size_t(len),
                              reinterpret_cast<unsigned char*>(out), &outLen) != 0)
        return false;
    // CFB128 works as a stream, so every input byte gives one output byte. Any other count is
    // reported as failure.
    return outLen == size_t(len);
}
