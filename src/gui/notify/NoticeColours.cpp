/*
 * Maps a notice to what the strip needs: its kind to a colour name, a colour name to background
 * and text colours, and its span to milliseconds. The strip chains the first two as
 * noticeColours(noticeColourName(kind)). Colour lookup upper-cases the name and scans a fixed
 * eight-row table, falling back to default colours when no row matches.
 */
#include "gui/notify/NoticeColours.h"

#include <array>

namespace corvela {

namespace {

struct Row
{
    const char* name;
    QColor background;
    QColor text;
};

// Built once, on the first call, as a function-local static. Names are stored in upper case so
// that the upper-cased name from the caller compares directly.
const std::array<Row, 8>& table()
{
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

QString noticeColourName(Notice::Kind kind)
{
    switch (kind) {
    case Notice::Error:
        return notice::red;
    case Notice::Progress:
        return notice::blue;
    case Notice::Done:
    case Notice::Waiting:
        return notice::green;
    case Notice::ActionNeeded:
        return notice::yellow;
    case Notice::Note:
        return notice::amber;
    case Notice::Change:
        return notice::purple;
    case Notice::Busy:
        return notice::black;
    }
    // Reached only for a Kind value outside the listed cases. The empty name then falls to the
    // default colours in noticeColours.
    return {};
}

NoticeColours noticeColours(const QString& name)
{
    // Upper-casing here lets "verde", "Verde" and "VERDE" all match the row VERDE.
    const QString upper = name.toUpper();
    for (const Row& row : table())
        if (upper == QLatin1String(row.name))
            return {row.background, row.text};
    return {QColor(255, 255, 40), QColor(21, 69, 149)};
}

int noticeMs(Notice::Span span)
{
    switch (span) {
    case Notice::UntilReplaced:
        return 0;
    case Notice::Flash:
        return 100;
    case Notice::Moment:
        return 1000;
    case Notice::Glance:
        return 2000;
    case Notice::ShortRead:
        return 3000;
    case Notice::Read:
        return 4000;
    case Notice::LongRead:
        return 5000;
    case Notice::Linger:
        return 10000;
    case Notice::Stay:
        return 20000;
    }
    // A value outside the listed spans gives 0, which the strip treats like UntilReplaced.
    return 0;
}

} // namespace corvela
