#pragma once

#include "core/common/Result.h"
#include "core/data/BlockCipher.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <utility>

namespace corvela::data {

// Every block below is enciphered with the connection key; an absent block is empty.

// The installation's main block (file Corvela.main).
struct MainParts
{
    QString main;   // lines 1-4
    QString common; // lines 6-9, when the block has more than seven lines
};

// Block "server" of a client record.
struct ServerParts
{
    QString data;  // lines 1-4
    QString group; // lines 6-9, when the block has more than seven lines
};

// Block "bole" of a client record.
struct BoleParts
{
    QString web;                  // lines 1-4, when there are at least four
    QString siteAddress;          // line 5: the report-card web site, in the clear
    QString enrolment;            // lines 8-11 and 12 when present
    QStringList enrolmentChoices; // the items of line 12
};

// Cuts deciphered blocks into the blocks of each database and enciphers them at once.
class ParameterBlocks
{
public:
    explicit ParameterBlocks(BlockCipher cipher) : m_cipher(std::move(cipher)) {}

    Result<MainParts> main(const QString& text) const;
    Result<ServerParts> server(const QString& text) const;
    Result<BoleParts> bole(const QString& text) const;

    // The same from the packed blobs; a "bole" blob of 30 bytes or less holds nothing and means
    // the client has no web database.
    Result<MainParts> mainBlob(QByteArrayView blob, QByteArrayView blobKey) const;
    Result<ServerParts> serverBlob(QByteArrayView blob, QByteArrayView blobKey) const;
    Result<BoleParts> boleBlob(QByteArrayView blob, QByteArrayView blobKey) const;

    // The enrolment chooser items: line 12 of "bole", line 5 of the enrolment block.
    static QStringList enrolmentChoices(const QString& line);

private:
    // Lines first..last (1-based, inclusive) that exist, enciphered as one block.
    Result<QString> piece(const QStringList& lines, int first, int last) const;
    // The layout main and server share: lines 1-4, and lines 6-9 when there are more than seven.
    Result<std::pair<QString, QString>> pair(const QString& text) const;

    BlockCipher m_cipher;
};

} // namespace corvela::data
