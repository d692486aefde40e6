#pragma once

#include <QByteArray>

struct mbedtls_cipher_context_t;

// AES-256 in CFB-128 mode over mbedTLS, as used for the enciphered regions of cache files.
// Each region is one stream with its own vector: call start() before every region.
class TSYCacheCipher
{
public:
    enum Direction { Encipher, Decipher };

    explicit TSYCacheCipher(Direction dir = Encipher);
    ~TSYCacheCipher();
    TSYCacheCipher(const TSYCacheCipher&) = delete;
    TSYCacheCipher& operator=(const TSYCacheCipher&) = delete;

    // Sets up the context with the key; false when mbedTLS refuses.
    bool init();
    bool isReady() const { return m_ready; }

    // Begins a new stream with a 16-byte vector.
    bool start(const QByteArray& iv);
    // Runs len bytes through the stream; out must hold len bytes. False on failure.
    bool update(const char* in, int len, char* out);

    // 32 bytes: MD5 of the key phrase followed by MD5 of that digest.
    static QByteArray key();
    // The first vector (MD5 of the vector phrase); every region replaces it with its own.
    static QByteArray initialVector();
    // A fresh 16-byte vector; each byte is 0..254.
    static QByteArray randomVector();

    static constexpr int IvSize = 16;

private:
    Direction m_dir;
    mbedtls_cipher_context_t* m_ctx = nullptr;
    bool m_ready = false;
};
