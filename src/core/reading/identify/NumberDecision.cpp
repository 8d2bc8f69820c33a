#include "core/reading/identify/NumberDecision.h"

#include "core/reading/identify/QrPayload.h"

#include <algorithm>

namespace corvela::reading {

NumberDecision decideNumber(const QString& line1)
{
    NumberDecision d;
    if (line1 == u"ERRO" || line1 == u"vazio")
        return d;
    if (line1 == kBranco) {
        d.source = NumberSource::Marks;
        return d;
    }
    // The number fills the number slots digit by digit; anything else in the line would file the
    // card under a number no mark could give, so the sheet is held as unreadable instead.
    const bool digits = !line1.isEmpty() && std::all_of(line1.cbegin(), line1.cend(),
                                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits) {
        d.qrError = true;
        return d;
    }
    d.source = NumberSource::Qr;
    d.number = line1;
    return d;
}

} // namespace corvela::reading
