#include "core/reading/marks/MarkWalk.h"

#include "core/reading/marks/PaperMap.h"
#include "core/templates/ReadingTemplate.h"

#include <QPoint>
#include <QRect>

#include <algorithm>

namespace corvela::reading {

namespace {

using templates::ReadingTemplate;

const QString kOptionSymbols = QStringLiteral("ABCDE");
// Points values by grain order: 0 to 9, then A; a twelfth grain reads "0".
const QString kPointsSymbols = QStringLiteral("0123456789A0");

// A figure of the header; the optional ones are missing from older templates and read 0.
int headerValue(const MemTable& header, QStringView field)
{
    const int index = header.fieldIndex(field);
    return index < 0 || header.isEmpty() ? 0 : header.value(0, index).toInt();
}

// Which way the second attempt moves a region that gave no mark.
enum class Retry
{
    None,
    Down,
    Up
};

// The grain order (from 0) of the last marked grain, or -1.
int lastMarked(const MarkSlot& slot)
{
    return int(slot.marked.lastIndexOf(true));
}

class Walk
{
public:
    Walk(const QImage& bits, ReadingTemplate& tpl, const MarkSettings& settings)
        : m_bits(bits), m_tpl(tpl), m_settings(settings),
          m_grain(headerValue(tpl.memPadrao, u"graoW"), headerValue(tpl.memPadrao, u"graoH"))
    {
        if (settings.localPaper)
            m_paper = PaperMap(bits, m_grain);
    }

    // Tests the first `count` grains of a region (no more than its slot has flags for), and once
    // more with the reference offset when none was marked, the reference switch is on and `retry`
    // says which way.
    MarkSlot read(int regionRow, int count, int room, Retry retry)
    {
        MarkSlot slot;
        slot.marked = QList<bool>(room, false);
        const MemTable& regions = m_tpl.memModelo;
        const QRect rect(regions.integer(regionRow, u"L"), regions.integer(regionRow, u"T"),
                         regions.integer(regionRow, u"W"), regions.integer(regionRow, u"H"));
        // A region whose grains cannot be opened has none to test, and so goes to review as blank.
        QList<QPoint> grains;
        if (m_tpl.abreObj(regionRow)) {
            const MemTable& obj = m_tpl.memObj;
            const int tested = std::min({count, room, obj.rowCount()});
            for (int i = 0; i < tested; ++i)
                grains.append(QPoint(obj.integer(i, u"left"), obj.integer(i, u"top")));
        }
        slot.paper = m_paper.at(rect.translated(m_settings.dx, m_settings.dy).center());
        attempt(slot, grains, 0);
        if (slot.count == 0 && m_settings.arrumaRef && retry != Retry::None) {
            // At offset 0 the second attempt would only repeat the first.
            if (const int offset = checkRef(m_bits, rect, m_settings.intmar); offset != 0)
                attempt(slot, grains, retry == Retry::Down ? offset : -offset);
        }
        slot.doubtful = doubtful(slot);
        return slot;
    }

private:
    void attempt(MarkSlot& slot, const QList<QPoint>& grains, int dy) const
    {
        slot.dy = dy;
        slot.count = 0;
        slot.darkness.clear();
        slot.marked.fill(false);
        for (int i = 0; i < grains.size(); ++i) {
            const QPoint centre = grains.at(i) + QPoint(m_grain.width() / 2 + m_settings.dx,
                                                        m_grain.height() / 2 + dy + m_settings.dy);
            const int darkness = grainDarkness(m_bits, grains.at(i).x(), grains.at(i).y(), m_grain, dy,
                                               m_settings.dx, m_settings.dy, m_paper.at(centre));
            slot.darkness.append(darkness);
            if (checkMarca(darkness, m_settings.intmar)) {
                slot.marked[i] = true;
                ++slot.count;
            }
        }
    }

    // Whether the threshold's decision on the attempt that decided is too close to trust.
    bool doubtful(const MarkSlot& slot) const
    {
        const int band = m_settings.band;
        const int intmar = m_settings.intmar;
        if (band <= 0 || slot.darkness.isEmpty())
            return false;
        const auto nearThreshold = [&](int d) { return intmar - band < d && d <= intmar + band; };
        if (std::any_of(slot.darkness.cbegin(), slot.darkness.cend(), nearThreshold))
            return true;
        const auto [lightest, darkest] = std::minmax_element(slot.darkness.cbegin(), slot.darkness.cend());
        if (slot.count == 0) {
            // Something well off the paper but under the threshold: a light mark.
            return (*darkest - *lightest) * 2 > intmar;
        }
        if (slot.count == 1) {
            // An unmarked grain nearer the mark than the paper: erasure residue or a second, lighter
            // mark.
            int mark = 0;
            int darkestUnmarked = -1;
            for (int i = 0; i < slot.darkness.size(); ++i) {
                if (slot.marked.at(i))
                    mark = slot.darkness.at(i);
                else
                    darkestUnmarked = std::max(darkestUnmarked, slot.darkness.at(i));
            }
            return darkestUnmarked >= 0 && darkestUnmarked * 2 > *lightest + mark;
        }
        return false;
    }

    const QImage& m_bits;
    ReadingTemplate& m_tpl;
    const MarkSettings& m_settings;
    QSize m_grain;
    PaperMap m_paper;
};

// A region that did not give exactly one clean mark becomes an error row and raises its flag.
void report(MarkResult& out, const MarkSlot& slot, const QString& type, int ordinal, int ordem, bool& flag)
{
    if (slot.count == 1 && !slot.doubtful)
        return;
    out.errors.append({ordinal, type + QString::number(ordinal), ordem, slot.count});
    flag = true;
}

// A number from the QR code fills the digit slots as if each of its digits had been marked once.
void takeQrNumber(MarkResult& out, const QString& number)
{
    if (out.digits.size() < number.size())
        out.digits.resize(number.size());
    for (int i = 0; i < number.size(); ++i) {
        MarkSlot& slot = out.digits[i];
        slot.character = number.at(i);
        slot.count = 1;
        slot.marked = QList<bool>(kDigitMarks, false);
        if (const char16_t c = number.at(i).unicode(); c >= u'0' && c <= u'9')
            slot.marked[c - u'0'] = true;
    }
    out.number = number;
}

// A question or points row: the marked grain's symbol, or what stands for none and for several.
QChar rowCharacter(const MarkSlot& slot, const QString& symbols, QChar none, QChar several)
{
    return slot.count == 0 ? none : slot.count > 1 ? several : symbols.at(lastMarked(slot));
}

QString characters(const QList<MarkSlot>& read, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += read.at(i).character;
    return text;
}

} // namespace

MarkResult recebeScan(const QImage& normalised, ReadingTemplate& tpl, const MarkSettings& settings,
                      const NumberDecision& number)
{
    namespace region = templates::region;
    MarkResult out;
    const QImage bits = bitmap32(normalised);
    Walk walk(bits, tpl, settings);
    const MemTable& header = tpl.memPadrao;
    const int nt = headerValue(header, u"nt");
    const int nq = headerValue(header, u"nq");
    const int np = headerValue(header, u"np");
    const int pointsRows = std::clamp(headerValue(header, u"p"), 0, kPointsRoom);
    const int digitCount = std::max(settings.digitCount, 0);
    const int questionCount = sheetQuestionCount(settings.questionCount);
    const bool numberFromMarks = number.source == NumberSource::Marks;

    out.digits = QList<MarkSlot>(digitCount);
    if (number.source == NumberSource::Qr)
        takeQrNumber(out, number.number);

    const MemTable& regions = tpl.memModelo;
    int questionsMet = 0;
    for (const int row : regions.ordered({{regions.fieldIndex(u"ordem")}})) {
        const int ordem = regions.integer(row, u"ordem");
        const QString type = regions.text(row, u"tp");
        const int k = templates::regionOrdinal(ordem);
        if (type == region::booklet) {
            if (!settings.bookletCheck)
                continue;
            MarkSlot slot = walk.read(row, nt, std::clamp(nt, 0, kBookletMarks), Retry::None);
            const int last = lastMarked(slot);
            out.booklet = QString::number(last + 1);
            out.bookletSlot = slot;
            report(out, slot, type, k, ordem, out.bookletError);
        } else if (type == region::digit) {
            if (!numberFromMarks || k < 1 || k > digitCount)
                continue;
            MarkSlot slot = walk.read(row, kDigitMarks, kDigitMarks, Retry::Down);
            // Of several marks, the highest digit stands.
            const int last = lastMarked(slot);
            slot.character = last < 0 ? u'.' : QChar(u'0' + last);
            report(out, slot, type, k, ordem, out.numberError);
            out.digits[k - 1] = slot;
        } else if (type == region::question) {
            if (settings.essay || ++questionsMet > questionCount || k < 1 || k > kQuestionRoom)
                continue;
            MarkSlot slot = walk.read(row, nq, kOptionMarks, Retry::Up);
            slot.character = rowCharacter(slot, kOptionSymbols, u'.', u'*');
            report(out, slot, type, k, ordem, out.questionsError);
            out.questions[k - 1] = slot;
        } else if (type == region::points) {
            if (!settings.essay || k < 1 || k > pointsRows)
                continue;
            MarkSlot slot = walk.read(row, np, kPointsMarks, Retry::None);
            slot.character = rowCharacter(slot, kPointsSymbols, u'-', u'0');
            report(out, slot, type, k, ordem, out.questionsError);
            out.pointsRows[k - 1] = slot;
        }
    }

    if (settings.essay)
        out.points = characters(out.pointsRows, pointsRows);
    out.answers = characters(out.questions, questionCount);
    if (numberFromMarks)
        out.number = characters(out.digits, digitCount);
    return out;
}

MarkSlot rereadQuestion(const QImage& normalised, ReadingTemplate& tpl, const MarkSettings& settings,
                        int regionRow)
{
    const QImage bits = bitmap32(normalised);
    Walk walk(bits, tpl, settings);
    MarkSlot slot = walk.read(regionRow, headerValue(tpl.memPadrao, u"nq"), kOptionMarks, Retry::Down);
    slot.character = rowCharacter(slot, kOptionSymbols, u'.', u'*');
    return slot;
}

} // namespace corvela::reading
