#include "core/reading/pipeline/SheetReader.h"

#include <QElapsedTimer>

namespace corvela::reading {

namespace {

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

const RosterByNumber& emptyRoster()
{
    static const RosterByNumber roster;
    return roster;
}

const BatchNumbers& emptyBatch()
{
    static const BatchNumbers batch;
    return batch;
}

bool sameCorners(const Corners& a, const Corners& b)
{
    return a.t1 == b.t1 && a.t2 == b.t2 && a.b1 == b.b1 && a.b2 == b.b2;
}

// The start corners stand in for a corner the probe search does not find, and the probe search
// only counts when the printed squares did not make a sheet; an image that failed to load never
// got that far.
bool dependsOnStart(const OpenedImage& opened)
{
    return opened.ok && opened.mode != OpenMode::Display && !opened.sheet.squares;
}

// Why a sheet is held, as the review panel names the checks.
QStringList holdReasons(const SheetReading& r, const ReadFaults& faults, const CheckSwitches& checks,
                        bool badCorners)
{
    QStringList reasons;
    if (faults.image)
        reasons << QStringLiteral("imagem");
    if (badCorners)
        reasons << QStringLiteral("cantos: ") + r.sheet.warp.reason;
    if (faults.qr)
        reasons << QStringLiteral("QR");
    if (faults.size)
        reasons << QStringLiteral("tamanho");
    if (checks.type && faults.type)
        reasons << QStringLiteral("tipo");
    if (checks.marks && r.letters.ok == u"E")
        reasons << QStringLiteral("marcas");
    if (checks.repeated && r.letters.okr == u"R")
        reasons << QStringLiteral("repetido");
    if (checks.booklet && r.letters.oko == u"E")
        reasons << QStringLiteral("caderno");
    if (checks.roster && r.letters.okc == u"C")
        reasons << QStringLiteral("cadastro");
    return reasons;
}

} // namespace

SheetReader::SheetReader(templates::ReadingTemplate tpl, ReadingSettings settings)
    : m_template(std::move(tpl)), m_settings(std::move(settings))
{
    m_size = m_template.imageSize();
    m_hasBooklet = m_template.hasBookletRegion();
}

void SheetReader::adoptExpected(const QrPayload& payload)
{
    IdentState& ident = m_settings.ident;
    if (ident.expectedType.isEmpty() && payload.line(2) != kBranco)
        ident.expectedType = typeFromQr(payload.line(2));
    if (ident.expectedPaper.isEmpty())
        ident.expectedPaper = payload.line(3);
}

SheetReading SheetReader::read(const QByteArray& file, OpenMode mode)
{
    return readOpened(open(file, mode, m_corners));
}

OpenedImage SheetReader::open(const QByteArray& file, OpenMode mode, const Corners& start) const
{
    QElapsedTimer timer;
    timer.start();
    OpenedImage opened{file, mode, start, false, {}, {}, 0};
    auto sheet = abreCartao(file, mode, m_settings.normalise, m_size, start);
    opened.ok = sheet.ok();
    if (sheet)
        opened.sheet = std::move(sheet).value();
    else
        opened.message = sheet.error();
    opened.openMs = msSince(timer);
    return opened;
}

SheetReading SheetReader::readOpened(OpenedImage opened)
{
    QElapsedTimer total;
    total.start();
    const double openMs = opened.openMs;
    if (dependsOnStart(opened) && !sameCorners(opened.start, m_corners))
        opened = open(opened.file, opened.mode, m_corners);
    SheetReading r;
    const CheckSwitches& checks = m_settings.checks;
    if (!opened.ok) {
        r.imageError = true;
        r.message = opened.message;
        r.held = true;
        r.reasons << QStringLiteral("imagem");
        r.totalMs = openMs + msSince(total);
        return r;
    }
    r.sheet = std::move(opened.sheet);
    // A corner not found, or corners that make no sheet, would have the grains sampled in the wrong
    // places: the sheet is held instead of read with a stale or stray corner, and only corners that
    // made a sheet carry over to the next image.
    const bool badCorners = !r.sheet.warp.ok;
    if (!badCorners)
        m_corners = r.sheet.corners;

    QElapsedTimer step;
    step.start();
    const QrPayload payload{r.sheet.qr.lines};
    if (payload.readable())
        adoptExpected(payload);
    IdentState ident = m_settings.ident;
    ident.typeCheck = checks.type;
    r.qr = pegaQr(payload, ident);
    // Without a code the number is unknown: the last sheet's number must not stand in for it.
    r.numberDecision = r.qr.ok ? decideNumber(r.qr.naqr) : NumberDecision{};

    MarkSettings marks = m_settings.marks;
    marks.bookletCheck = marks.bookletCheck && checks.booklet && m_hasBooklet;
    QElapsedTimer marksTimer;
    marksTimer.start();
    r.marks = recebeScan(r.sheet.image, m_template, marks, r.numberDecision);
    r.marksMs = msSince(marksTimer);

    switch (r.numberDecision.source) {
    case NumberSource::Qr:
        r.number = r.numberDecision.number;
        break;
    case NumberSource::Marks:
        r.number = r.marks.number;
        break;
    case NumberSource::None:
        break;
    }
    r.student = localizaAluno(r.number, r.marks.errors, m_roster ? *m_roster : emptyRoster(),
                              m_batch ? *m_batch : emptyBatch(), checks.repeated);
    r.letters = statusLetters(r.student, {r.marks.questionsError, r.marks.numberError, r.marks.bookletError});
    const ReadFaults faults{false, r.qr.qrError || r.numberDecision.qrError, r.qr.sizeError, r.qr.typeError};
    r.held = sheetHasError(faults, checks, r.letters) || badCorners;
    r.reasons = holdReasons(r, faults, checks, badCorners);
    r.identifyMs = msSince(step) - r.marksMs;
    r.totalMs = openMs + msSince(total);
    return r;
}

} // namespace corvela::reading
