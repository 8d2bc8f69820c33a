/*
 * True for a zero or negative duration, unless the colour is red in any letter case.
 */
#include "notify/NoticeEnd.h"

#include "notify/NoticeColours.h"

namespace corvela {

bool noticeEndsWithWork(const QString& colour, int durationMs)
{
    return durationMs <= 0 && colour.compare(notice::red, Qt::CaseInsensitive) != 0;
}

} // namespace corvela
