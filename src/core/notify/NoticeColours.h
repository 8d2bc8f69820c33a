#pragma once

#include <QColor>
#include <QString>

namespace corvela {

struct NoticeColours
{
    QColor background;
    QColor text;
};

// The colour names callers give the strip, by what they mean.
namespace notice {
inline const QString red = QStringLiteral("vermelho");   // errors and refusals
inline const QString blue = QStringLiteral("azul");      // progress
inline const QString green = QStringLiteral("verde");    // completion, or waiting for the operator
inline const QString yellow = QStringLiteral("amarelo"); // warnings that need an action
} // namespace notice

// Colours of the notification strip for a colour name, compared case-insensitively.
// Names outside the table (including "preto") give the default yellow strip with dark blue text.
NoticeColours noticeColours(const QString& name);

} // namespace corvela
