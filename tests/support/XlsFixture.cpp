/*
 * Builds legacy Excel files byte by byte for reader tests. Each add method encodes its cell's
 * payload at once and files it under the sheet begun last, while shared texts are pooled in one
 * list without repeats, with a count of their uses. workbookStream renders every sheet substream,
 * then the globals twice to learn where each sheet will start, and pads the result. fileBytes
 * places that stream in a compound file: header, FAT sectors, one directory sector, then the
 * stream's sectors in a single chain.
 */
#include "support/XlsFixture.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace corvela::test {

namespace {

// Largest record body written; record asserts it, and the shared string table moves on to CONTINUE
// records rather than pass it.
constexpr int maxRecordBody = 8224;
constexpr int sectorSize = 512;
// Streams shorter than this would belong in a mini stream, which these files never have, so the
// workbook stream is padded up to it.
constexpr int miniStreamCutoff = 4096;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 noStream = 0xFFFFFFFF;

enum Record : quint16
{
    Bof = 0x0809,
    Eof = 0x000A,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    Dimensions = 0x0200,
    LabelSst = 0x00FD,
    Label = 0x0204,
    Number = 0x0203,
    Rk = 0x027E,
};

void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// memcpy carries the double's bits into an integer so they can be byte-swapped without breaking
// aliasing rules.
void putDouble(QByteArray& out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
}

// Every record is a two-byte type, a two-byte body length, then the body; an empty body, as the
// EOF records have, gives just those four bytes.
QByteArray record(quint16 type, const QByteArray& body)
{
    Q_ASSERT(body.size() <= maxRecordBody);
    QByteArray out;
    put16(out, type);
    put16(out, quint16(body.size()));
    return out + body;
}

// The characters of a BIFF8 string after its length: one flag byte, then Latin-1 bytes when every
// character fits in them ("compressed") or UTF-16LE otherwise, so fixtures exercise both forms.
QByteArray stringChars(const QString& text)
{
    // The choice is per string: one character at or above 0x100, such as a euro sign, puts every
    // character of it in two bytes.
    const bool compressed =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    QByteArray out;
    out.append(char(compressed ? 0x00 : 0x01));
    for (const QChar c : text) {
        if (compressed)
            out.append(char(c.unicode()));
        else
            put16(out, c.unicode());
    }
    return out;
}

QByteArray unicodeString(const QString& text)
{
    QByteArray out;
    // The length counts characters, not bytes, so it is the same in both forms.
    put16(out, quint16(text.size()));
    return out + stringChars(text);
}

// workbookStream passes one kind for the globals and sheetSubstream another for each worksheet;
// the body is always 16 bytes.
QByteArray bof(quint16 kind)
{
    QByteArray body;
    put16(body, 0x0600); // BIFF8
    put16(body, kind);
    put16(body, 0x0DBB); // build and year of the writing application, as Excel 97 writes them
    put16(body, 0x07CC);
    put32(body, 0);
    put32(body, 0x00000006); // lowest BIFF version that wrote the file
    return record(Bof, body);
}

// One 128-byte directory entry of the compound file.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry;
    for (const QChar c : name)
        put16(entry, c.unicode());
    // The length in bytes includes a two-byte terminator that the zero padding supplies, so
    // "Workbook" gives 16 + 2 = 18; unused entries, with no name, get 0. The fields below bring
    // the entry to 128 bytes.
    const int nameBytes = name.isEmpty() ? 0 : int(entry.size()) + 2;
    entry.append(64 - entry.size(), '\0');
    put16(entry, quint16(nameBytes));
    entry.append(char(type));
    entry.append(char(1));  // black: the tree is a single node per level
    put32(entry, noStream); // left sibling
    put32(entry, noStream); // right sibling
    put32(entry, child);
    entry.append(16 + 4 + 8 + 8, '\0'); // class id, state bits, creation and modification times
    put32(entry, start);
    put32(entry, size);
    put32(entry, 0);
    return entry;
}

} // namespace

XlsFixture::XlsFixture(const QString& firstSheet)
{
    // Beginning a sheet here keeps m_sheets from ever being empty, which add relies on when it
    // takes the last sheet.
    beginSheet(firstSheet);
}

void XlsFixture::beginSheet(const QString& name)
{
    m_sheets.append({name, {}});
}

void XlsFixture::add(int row, int column, quint16 type, const QByteArray& payload)
{
    m_sheets.last().cells.append({row, column, type, payload});
}

void XlsFixture::addSharedText(int row, int column, const QString& text)
{
    // A repeated text reuses its index while the reference count still grows: "a", "b", "a" give
    // indices 0, 1, 0, two strings and three references.
    qsizetype index = m_sharedStrings.indexOf(text);
    if (index < 0) {
        index = m_sharedStrings.size();
        m_sharedStrings.append(text);
    }
    ++m_sharedReferences;
    QByteArray payload;
    put32(payload, quint32(index));
    add(row, column, LabelSst, payload);
}

void XlsFixture::addText(int row, int column, const QString& text)
{
    add(row, column, Label, unicodeString(text));
}

void XlsFixture::addNumber(int row, int column, double value)
{
    QByteArray payload;
    putDouble(payload, value);
    add(row, column, Number, payload);
}

void XlsFixture::addRkInteger(int row, int column, qint32 value, bool hundredths)
{
    Q_ASSERT(value >= -(1 << 29) && value < (1 << 29));
    QByteArray payload;
    // Bit 1 marks a whole number and bit 0 division by 100, with the value shifted above them: 5
    // with hundredths gives (5 << 2) | 2 | 1 = 23, read as 0.05.
    put32(payload, (quint32(value) << 2) | 0x2 | (hundredths ? 0x1 : 0x0));
    add(row, column, Rk, payload);
}

void XlsFixture::addRkDouble(int row, int column, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Only the top 30 bits of the double are kept, so the lower 34 must be zero: 1.0 passes, 0.1
    // does not. The two low bits are cleared, so the value is neither whole nor hundredths.
    Q_ASSERT((bits & 0x3FFFFFFFFull) == 0);
    QByteArray payload;
    put32(payload, quint32(bits >> 32) & ~0x3u);
    add(row, column, Rk, payload);
}

QByteArray XlsFixture::sharedStringRecords() const
{
    QByteArray body;
    put32(body, quint32(m_sharedReferences));
    put32(body, quint32(m_sharedStrings.size()));
    QByteArray out;
    quint16 type = Sst;
    // Strings are never split: one that does not fit starts the next CONTINUE record.
    for (const QString& text : m_sharedStrings) {
        const QByteArray item = unicodeString(text);
        if (body.size() + item.size() > maxRecordBody) {
            out += record(type, body);
            body.clear();
            type = Continue;
        }
        body += item;
    }
    return out + record(type, body);
}

QByteArray XlsFixture::sheetSubstream(const Sheet& sheet) const
{
    QList<Cell> cells = sheet.cells;
    // Cells are written in row-then-column order whatever order they were added in; the stable
    // sort keeps cells at the same place in their adding order.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return std::tie(a.row, a.column) < std::tie(b.row, b.column);
    });
    // Starting at -1 gives an empty sheet bounds of 0 and 0; cells reaching row 2 and column 3
    // give bounds of 3 and 4.
    int lastRow = -1, lastColumn = -1;
    for (const Cell& cell : cells) {
        lastRow = std::max(lastRow, cell.row);
        lastColumn = std::max(lastColumn, cell.column);
    }
    QByteArray dimensions;
    put32(dimensions, 0);
    put32(dimensions, quint32(lastRow + 1)); // one past the last, as the format counts
    put16(dimensions, 0);
    put16(dimensions, quint16(lastColumn + 1));
    put16(dimensions, 0);

    QByteArray out = bof(0x0010) + record(Dimensions, dimensions);
    for (const Cell& cell : cells) {
        QByteArray body;
        put16(body, quint16(cell.row));
        put16(body, quint16(cell.column));
        put16(body, 0); // style: the default cell format
        out += record(cell.type, body + cell.payload);
    }
    return out + record(Eof, {});
}

QByteArray XlsFixture::workbookStream() const
{
    QList<QByteArray> substreams;
    for (const Sheet& sheet : m_sheets)
        substreams.append(sheetSubstream(sheet));

    QByteArray codePage;
    put16(codePage, 1200); // UTF-16, what every BIFF8 writer declares
    // Builds the globals for given sheet offsets; offsets.value gives 0 for a missing entry, so an
    // empty list yields globals of the final size.
    auto globals = [&](const QList<quint32>& offsets) {
        QByteArray out = bof(0x0005) + record(CodePage, codePage);
        for (int i = 0; i < m_sheets.size(); ++i) {
            QByteArray body;
            put32(body, offsets.value(i));
            body.append(char(0)); // visible
            body.append(char(0)); // worksheet
            body.append(char(m_sheets.at(i).name.size()));
            body += stringChars(m_sheets.at(i).name);
            out += record(BoundSheet, body);
        }
        return out + sharedStringRecords() + record(Eof, {});
    };
    // The sheet offsets do not change the size of the globals, so a first pass measures them.
    QList<quint32> offsets;
    // Each sheet's offset is where its BOF starts in the stream: globals of 300 bytes and a first
    // sheet of 200 put the sheets at 300 and 500.
    quint32 offset = quint32(globals({}).size());
    for (const QByteArray& substream : substreams) {
        offsets.append(offset);
        offset += quint32(substream.size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray& substream : substreams)
        stream += substream;
    if (stream.size() < miniStreamCutoff)
        stream.append(miniStreamCutoff - stream.size(), '\0');
    return stream;
}

QByteArray XlsFixture::fileBytes() const
{
    const QByteArray stream = workbookStream();
    // Rounded up to whole sectors: the 4096-byte minimum stream takes 8.
    const quint32 streamSectors = quint32((stream.size() + sectorSize - 1) / sectorSize);
    // Each FAT sector maps 128 sectors, itself included.
    const quint32 fatSectors = (streamSectors + 1 + 126) / 127;
    // With f FAT sectors the 128f entries must cover f + 1 + streamSectors sectors, so f is
    // (streamSectors + 1) / 127 rounded up: 8 stream sectors need 1, 127 need 2.
    Q_ASSERT(fatSectors <= 109); // more would need DIFAT sectors
    const quint32 directorySector = fatSectors;
    const quint32 firstStreamSector = fatSectors + 1;

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0'); // class id
    put16(header, 0x003E);   // minor version
    put16(header, 0x0003);   // major version 3: 512-byte sectors
    put16(header, 0xFFFE);   // little-endian
    put16(header, 9);        // sector size 2^9
    put16(header, 6);        // mini sector size 2^6
    header.append(6, '\0');
    put32(header, 0); // directory sectors (always 0 in version 3)
    put32(header, fatSectors);
    put32(header, directorySector);
    put32(header, 0); // transaction signature
    put32(header, miniStreamCutoff);
    put32(header, endOfChain); // no mini FAT
    put32(header, 0);
    put32(header, endOfChain); // no DIFAT sectors
    put32(header, 0);
    // The 76 bytes before these 109 four-byte entries make the header exactly 512 bytes, so sector
    // n starts at offset 512 × (n + 1); the FAT occupies sectors 0 to fatSectors − 1.
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? i : freeSector);

    QByteArray fat;
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, fatSector);
    put32(fat, endOfChain); // the directory is one sector
    for (quint32 i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? firstStreamSector + i + 1 : endOfChain);
    while (fat.size() < qsizetype(fatSectors) * sectorSize)
        put32(fat, freeSector);

    // The root has no stream, as there is no mini stream, and its child 1 is the Workbook entry;
    // two blank entries fill the directory sector to four 128-byte entries.
    QByteArray directory =
        directoryEntry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0) +
        directoryEntry(QStringLiteral("Workbook"), 2, noStream, firstStreamSector, quint32(stream.size()));
    directory += directoryEntry({}, 0, noStream, 0, 0);
    directory += directoryEntry({}, 0, noStream, 0, 0);

    QByteArray body = stream;
    body.append(qsizetype(streamSectors) * sectorSize - stream.size(), '\0');
    return header + fat + directory + body;
}

bool XlsFixture::save(const QString& path) const
{
    const QByteArray bytes = fileBytes();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace corvela::test
