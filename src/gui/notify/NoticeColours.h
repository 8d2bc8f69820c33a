#pragma once

#include "core/notify/Notice.h"

#include <QColor>
#include <QString>

namespace corvela {

struct NoticeColours
{
    QColor background;
    QColor text;
};

// The colour names the screens have always used for each kind of notice.
namespace notice {
inline const QString red = QStringLiteral("vermelho");   // errors and refusals
inline const QString blue = QStringLiteral("azul");      // progress
inline const QString green = QStringLiteral("verde");    // completion, or waiting for the operator
inline const QString yellow = QStringLiteral("amarelo"); // warnings that need an action
inline const QString amber = QStringLiteral("ambar");    // notes with nothing wrong
inline const QString purple = QStringLiteral("roxo");    // changes made for the operator
inline const QString black = QStringLiteral("preto");    // a slow machine
} // namespace notice

// The colour name a kind of notice is shown in.
QString noticeColourName(Notice::Kind kind);

// Colours of the notification strip for a colour name, compared case-insensitively.
// Names outside the table (including "preto") give the default yellow strip with dark blue text.
NoticeColours noticeColours(const QString& name);

// How long a notice of this span stays on screen; 0 keeps it until it is replaced.
int noticeMs(Notice::Span span);

} // namespace corvela
