#pragma once

#include <QColor>
#include <QString>

namespace corvela {

struct NoticeColours
{
    QColor background;
    QColor text;
};

// Colours of the notification strip for a colour name, compared case-insensitively.
// Names outside the table (including "preto") give the default yellow strip with dark blue text.
NoticeColours noticeColours(const QString& name);

} // namespace corvela
