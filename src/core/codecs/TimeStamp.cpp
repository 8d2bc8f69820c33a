/*
 * Writes and reads hexadecimal time stamps: the day count from 30/12/1899, then the time of day as
 * a fraction scaled by 1,000,000 or 10,000,000 and rounded half to even. decode turns the digits
 * back into a day and milliseconds, working in UTC. DistinctGenerator counts in long-form units so
 * that each stamp it returns is greater than the one before.
 */
#include "core/codecs/TimeStamp.h"

#include <algorithm>

namespace corvela::stamp {

namespace {

const QDate& epoch()
{
    static const QDate day(1899, 12, 30);
    return day;
}

// Exact nearest with halves to even of num / den, both non-negative.
qint64 roundHalfEven(qint64 num, qint64 den)
{
    // 5 / 2 gives 2 because q is even, and 7 / 2 gives 4. Only integer division is used, so the
    // result is exact.
    const qint64 q = num / den;
    const qint64 r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1)))
        return q + 1;
    return q;
}

struct FormInfo
{
    int fractionDigits;
    qint64 scale; // units of the fraction in a day
};

FormInfo info(Form form)
{
    return form == Form::Short ? FormInfo{5, 1'000'000} : FormInfo{6, 10'000'000};
}

QString format(qint64 day, qint64 fraction, const FormInfo& f)
{
    // Zero-padded to fixed widths and upper-cased, so stamps of equal length compare like the
    // numbers they hold.
    return QStringLiteral("%1%2")
        .arg(day, 4, 16, QLatin1Char('0'))
        .arg(fraction, f.fractionDigits, 16, QLatin1Char('0'))
        .toUpper();
}

qint64 fractionOf(const QTime& time, const FormInfo& f)
{
    // Noon is 43,200,000 ms: multiplied by 1,000,000 and divided by a day's 86,400,000, it gives
    // 500,000, written 7A120. The last millisecond of a day rounds up to the whole scale.
    return roundHalfEven(qint64(time.msecsSinceStartOfDay()) * f.scale, 86'400'000);
}

const QString& noRecord()
{
    static const QString text = QStringLiteral("s/registro");
    return text;
}

} // namespace

QString make(const QDateTime& moment, Form form)
{
    const FormInfo f = info(form);
    return format(epoch().daysTo(moment.date()), fractionOf(moment.time(), f), f);
}

QString shortStamp()
{
    return make(QDateTime::currentDateTime(), Form::Short);
}

QString longStamp()
{
    return make(QDateTime::currentDateTime(), Form::Long);
}

bool partFromCode(const QString& code, Part* part)
{
    // On an unknown code, *part is left as it was.
    const QString c = code.trimmed().toUpper();
    if (c == u"D")
        *part = Part::Date;
    else if (c == u"T")
        *part = Part::Time;
    else if (c == u"F")
        *part = Part::Both;
    else
        return false;
    return true;
}

Form formOfLength(qsizetype length)
{
    return length >= 10 ? Form::Long : Form::Short;
}

QString decode(const QString& stamp, Part part, Form form)
{
    const FormInfo f = info(form);
    const QString digits = stamp.left(4 + f.fractionDigits);
    const bool hex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return c.isDigit() || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
    // Characters past the form's length are ignored.
    if (digits.size() < 4 + f.fractionDigits || !hex)
        return noRecord();
    bool dayOk = false;
    bool fractionOk = false;
    const qint64 day = stamp.left(4).toLongLong(&dayOk, 16);
    const qint64 fraction = stamp.mid(4, f.fractionDigits).toLongLong(&fractionOk, 16);
    // A fraction equal to scale is allowed; anything above it is not a time of day.
    if (!dayOk || !fractionOk || fraction > f.scale)
        return noRecord();
    const QDate date = epoch().addDays(day);
    // A fraction of exactly one day belongs to the next midnight.
    const qint64 ms = roundHalfEven(fraction * 86'400'000, f.scale);
    // In UTC, adding milliseconds never crosses a daylight-saving shift, so the clock shown
    // matches the fraction exactly.
    const QDateTime moment = QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(ms);
    const QString dateText = moment.date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString timeText = moment.time().toString(QStringLiteral("HH:mm:ss"));
    switch (part) {
    case Part::Date:
        return dateText;
    case Part::Time:
        return timeText;
    case Part::Both:
        break;
    }
    return dateText + u' ' + timeText;
}

DistinctGenerator::DistinctGenerator() : DistinctGenerator([] { return QDateTime::currentDateTime(); }) {}

DistinctGenerator::DistinctGenerator(Clock clock) : m_clock(std::move(clock)) {}

QString DistinctGenerator::next()
{
    const FormInfo f = info(Form::Long);
    const QDateTime moment = m_clock();
    // A fraction of a whole day is the next midnight, so counting in units keeps the order.
    const qint64 now = epoch().daysTo(moment.date()) * f.scale + fractionOf(moment.time(), f);
    // m_last starts at -1, so the first stamp is the clock's own. Two calls within the same unit
    // give N and N + 1.
    m_last = std::max(now, m_last + 1);
    // Dividing by the scale splits the count back into day and fraction, in the same layout make
    // writes.
    return format(m_last / f.scale, m_last % f.scale, f);
}

} // namespace corvela::stamp
