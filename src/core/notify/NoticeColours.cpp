/*
 * Maps a colour name to a strip background and text colour by a linear search of a fixed table
 * whose names are stored in upper case. The caller's name is upper-cased first, so "Azul" becomes
 * "AZUL" and matches the second row.
 */
#include "notify/NoticeColours.h"

#include <array>

namespace corvela {

namespace {

struct Row
{
    const char* name;
    QColor background;
    QColor text;
};

const std::array<Row, 8>& table()
{
    // Built once on first use; the stored names must stay in upper case, or they can never match.
    static const std::array<Row, 8> rows{{
        {"ROSA", QColor(255, 157, 255), QColor(0, 0, 128)},
        {"AZUL", QColor(128, 191, 255), QColor(0, 0, 128)},
        {"VERMELHO", QColor(234, 0, 0), QColor(255, 255, 255)},
        {"VERDE", QColor(255, 255, 40), QColor(0, 128, 0)},
        {"ROXO", QColor(255, 255, 40), QColor(0, 96, 240)},
        {"AMBAR", QColor(255, 255, 40), QColor(255, 128, 0)},
        {"AMARELO", QColor(252, 218, 27), QColor(255, 0, 0)},
        {"LARANJA", QColor(255, 255, 40), QColor(255, 0, 0)},
    }};
    return rows;
}

} // namespace

NoticeColours noticeColours(const QString& name)
{
    const QString upper = name.toUpper();
    for (const Row& row : table())
        if (upper == QLatin1String(row.name))
            return {row.background, row.text};
    // Any other name falls back to this pair.
    return {QColor(255, 255, 40), QColor(21, 69, 149)};
}

} // namespace corvela
