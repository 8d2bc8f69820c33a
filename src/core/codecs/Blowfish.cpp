#include "core/codecs/Blowfish.h"

#include <QtEndian>

#include <nettle/blowfish.h>

namespace corvela {

struct Blowfish::Context
{
    blowfish_ctx ctx;
};

Blowfish::Blowfish(QByteArrayView key) : m_ctx(std::make_unique<Context>())
{
    if (key.isEmpty() || key.size() > BLOWFISH_MAX_KEY_SIZE)
        return;
    // nettle finishes the schedule before it checks for repeated S-box values, so a weak key
    // still gives a usable context; the caller decides what a weak key means.
    m_weak =
        blowfish_set_key(&m_ctx->ctx, size_t(key.size()), reinterpret_cast<const uint8_t*>(key.data())) == 0;
    m_valid = true;
}

Blowfish::~Blowfish() = default;

namespace {

using Crypt = void (*)(const blowfish_ctx*, size_t, uint8_t*, const uint8_t*);

void cryptWords(const blowfish_ctx* ctx, Crypt crypt, quint32& left, quint32& right)
{
    uint8_t block[8];
    qToBigEndian(left, block);
    qToBigEndian(right, block + 4);
    crypt(ctx, 8, block, block);
    left = qFromBigEndian<quint32>(block);
    right = qFromBigEndian<quint32>(block + 4);
}

void cryptEcb(const blowfish_ctx* ctx, Crypt crypt, QByteArray& data)
{
    // nettle reads blocks as big-endian words; stored blobs use little-endian words.
    uint8_t* p = reinterpret_cast<uint8_t*>(data.data());
    for (qsizetype i = 0; i + 8 <= data.size(); i += 8) {
        quint32 l = qFromLittleEndian<quint32>(p + i);
        quint32 r = qFromLittleEndian<quint32>(p + i + 4);
        cryptWords(ctx, crypt, l, r);
        qToLittleEndian(l, p + i);
        qToLittleEndian(r, p + i + 4);
    }
}

} // namespace

void Blowfish::encryptBlock(quint32& left, quint32& right) const
{
    cryptWords(&m_ctx->ctx, &blowfish_encrypt, left, right);
}

void Blowfish::decryptBlock(quint32& left, quint32& right) const
{
    cryptWords(&m_ctx->ctx, &blowfish_decrypt, left, right);
}

void Blowfish::encryptEcb(QByteArray& data) const
{
    cryptEcb(&m_ctx->ctx, &blowfish_encrypt, data);
}

void Blowfish::decryptEcb(QByteArray& data) const
{
    cryptEcb(&m_ctx->ctx, &blowfish_decrypt, data);
}

namespace blob_padding {

void pad(QByteArray& data)
{
    const int p = 8 - int((data.size() + 1) % 8);
    data.append(p, '\x01');
    data.append(char(p));
}

bool unpad(QByteArray& data)
{
    if (data.isEmpty())
        return false;
    const int p = quint8(data.back());
    if (p < 1 || p > 8 || data.size() < p + 1)
        return false;
    data.chop(p + 1);
    return true;
}

} // namespace blob_padding

} // namespace corvela
