/*
 * Turns the bytes of a delimited text file into a SheetData. The text is decoded as UTF-8 without
 * its byte order mark, or else as Windows-1252, and the separator is picked from the first
 * non-blank line. A single pass then walks the text, handing each field to a SheetBudget, which
 * places it or stops the read at the first limit. A separator moves to the next column; a line
 * break moves to the next row and back to column 0.
 */
#include "core/spreadsheet/DelimitedReader.h"

#include "core/spreadsheet/FileBytes.h"
#include "core/spreadsheet/SheetLimits.h"

#include <QStringDecoder>

namespace corvela::spreadsheet {

namespace {

// The characters Windows-1252 puts at 0x80..0x9F where Latin-1 has control codes; the five
// unassigned bytes keep their Latin-1 meaning.
constexpr char16_t windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One character per byte; bytes below 0x80 and from 0xA0 up keep the same code point as Latin-1.
QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = uchar(bytes.at(i));
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QString decode(QByteArrayView bytes)
{
    // The byte order mark is dropped first so it never ends up inside the first cell.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid sequence anywhere makes the whole file be reread as Windows-1252; the two
    // encodings are never mixed.
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

QChar detectSeparator(QStringView text)
{
    QStringView line;
    // Lines are split on '\n' only, and blank lines are skipped; with no non-blank line every
    // count is zero, so ';' is chosen.
    for (QStringView candidate : text.tokenize(u'\n')) {
        if (!candidate.trimmed().isEmpty()) {
            line = candidate;
            break;
        }
    }
    const QChar candidates[] = {u';', u'\t', u','};
    QChar best = candidates[0];
    qsizetype bestCount = 0;
    // The strict ">" lets a tie keep the earlier candidate: "a;b,c" gives ';' (1 each), while
    // "a;b,c,d" gives ',' (2 against 1).
    for (const QChar c : candidates) {
        const qsizetype count = line.count(c);
        if (count > bestCount) {
            best = c;
            bestCount = count;
        }
    }
    return best;
}

} // namespace

Result<SheetData> parseDelimited(const QByteArray& bytes)
{
    const QString text = decode(bytes);
    const QChar separator = detectSeparator(text);
    const qsizetype size = text.size();

    SheetData sheet;
    SheetBudget budget;
    int row = 0;
    int column = 0;
    qsizetype i = 0;
    while (i < size) {
        QString field;
        // Only a quote that opens a field quotes it; anywhere else it is text.
        if (text.at(i) == u'"') {
            // Example: for `"a""b"` the first inner quote is doubled, so `a"` is appended and the
            // scan continues; the closing quote then adds `b`, giving `a"b`. A quote that is never
            // closed takes the rest of the text.
            ++i;
            while (i < size) {
                const qsizetype quote = text.indexOf(u'"', i);
                if (quote < 0) {
                    field += QStringView(text).sliced(i);
                    i = size;
                } else if (quote + 1 < size && text.at(quote + 1) == u'"') {
                    field += QStringView(text).sliced(i, quote + 1 - i);
                    i = quote + 2;
                    continue;
                } else {
                    field += QStringView(text).sliced(i, quote - i);
                    i = quote + 1;
                }
                break;
            }
        }
        // Text after a closing quote joins the field up to the separator: `"ab"cd;` gives `abcd`.
        qsizetype end = i;
        while (end < size && text.at(end) != separator && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        field += QStringView(text).sliced(i, end - i);
        // Empty fields go through the budget too, where they cost nothing.
        if (Status placed = budget.place(sheet, row, column, field); !placed)
            return Result<SheetData>::failure(placed.error());
        i = end;
        // Text that ends without a line break stops here. A final line break ends the loop after
        // ++i without placing an empty field.
        if (i == size)
            break;
        if (text.at(i) == separator) {
            ++column;
        } else {
            // CRLF is consumed as one break, and a lone CR also ends a row.
            if (text.at(i) == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
            ++row;
            column = 0;
        }
        ++i;
    }
    return sheet;
}

Result<SheetData> readDelimited(const QString& path)
{
    const Result<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return Result<SheetData>::failure(bytes.error());
    return parseDelimited(bytes.value());
}

} // namespace corvela::spreadsheet
