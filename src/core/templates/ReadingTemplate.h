#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QSize>
#include <QString>

#include <initializer_list>

namespace corvela::templates {

// Region types of a reading template.
namespace region {
inline const QString qr = QStringLiteral("A");
inline const QString booklet = QStringLiteral("T");
inline const QString digit = QStringLiteral("N");
inline const QString question = QStringLiteral("Q");
inline const QString points = QStringLiteral("P");
inline const QString writing = QStringLiteral("E");
} // namespace region

// Region keys (`ordem`): a base per type plus the region's ordinal, so that the ordinal can be read
// back from the key and question k is found at kQuestionBase + k. The QR area and the writing area
// are single regions with keys of their own.
inline constexpr int kQrOrdem = 1000;
inline constexpr int kBookletBase = 1000; // the one booklet row has ordinal 1
inline constexpr int kDigitBase = 2000;
inline constexpr int kQuestionBase = 3000;
inline constexpr int kPointsBase = 4000;
inline constexpr int kWritingOrdem = 5001;

// The essay sheet's mark in `obs2`.
inline const QString kEssayMark = QStringLiteral("REDA");

// The ordinal of a region within its type: the second to fourth characters of its key.
int regionOrdinal(int ordem);
// The key modulo 100.
int regionClock(int ordem);

// Fails, naming the first missing field, unless the table has all the fields.
Status requireFields(const MemTable& table, std::initializer_list<const char*> fields, const QString& what);

// An open reading template: the header (`mem_padrao`, one row), its regions (`mem_modelo`, in
// ascending `ordem`, each with its grains serialised in `objetos`) and the grains of the region
// opened last (`mem_obj`, in ascending `id`). The header's `massa` is left empty while open: the
// regions live in `memModelo` and are written back into it only when the template is packed.
struct ReadingTemplate
{
    MemTable memPadrao = padraoTable();
    MemTable memModelo = modeloTable();
    MemTable memObj = objTable();

    static MemTable padraoTable();
    static MemTable modeloTable();
    static MemTable objTable();

    // The region row with this key, or -1.
    int findRegion(int ordem) const;
    // The normalised sheet image's size, `Wima` x `Hima`; empty without a header.
    QSize imageSize() const;
    // Whether the sheet has booklet marks to read.
    bool hasBookletRegion() const;
    // Loads the grains of a region row into memObj.
    Status abreObj(int regionRow);
};

} // namespace corvela::templates
