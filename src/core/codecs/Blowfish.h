#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace corvela {

// Blowfish, 16 rounds, standard initial tables, keyed with the bytes of a key text.
// Blocks of stored blobs are read as two little-endian 32-bit words, left half first, and
// enciphered one by one (ECB).
class Blowfish
{
public:
    // Keys of 1 to 56 bytes; anything else leaves the cipher invalid.
    explicit Blowfish(QByteArrayView key);
    ~Blowfish();
    Blowfish(const Blowfish&) = delete;
    Blowfish& operator=(const Blowfish&) = delete;

    bool isValid() const { return m_valid; }
    // A key whose schedule repeats a value inside an S-box.
    bool isWeak() const { return m_weak; }

    void encryptBlock(quint32& left, quint32& right) const;
    void decryptBlock(quint32& left, quint32& right) const;

    // ECB over whole 8-byte blocks in place; the size must be a multiple of 8.
    void encryptEcb(QByteArray& data) const;
    void decryptEcb(QByteArray& data) const;

private:
    struct Context;
    std::unique_ptr<Context> m_ctx;
    bool m_valid = false;
    bool m_weak = false;
};

namespace blob_padding {

// Appends p bytes 0x01 and one byte p, p = 8 - ((n + 1) mod 8), so the length becomes a multiple of 8.
void pad(QByteArray& data);
// Reads the last byte p and drops the last p + 1 bytes; false when p cannot be a padding length.
bool unpad(QByteArray& data);

} // namespace blob_padding

} // namespace corvela
