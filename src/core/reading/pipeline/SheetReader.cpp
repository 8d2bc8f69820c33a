#include "reading/pipeline/SheetReader.h"

#include <QElapsedTimer>

namespace corvela::reading {

namespace {

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

const RosterIndex& emptyRoster()
{
    static const RosterIndex roster;
    return roster;
}

const BatchNumbers& emptyBatch()
{
    static const BatchNumbers batch;
    return batch;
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
    const MemTable& regions = m_template.memModelo;
    for (int row = 0; row < regions.rowCount() && !m_hasBooklet; ++row)
        m_hasBooklet = regions.text(row, u"tp") == templates::region::booklet;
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
    QElapsedTimer total;
    total.start();
    SheetReading r;
    const CheckSwitches& checks = m_settings.checks;
    auto opened = abreCartao(file, mode, m_settings.normalise, m_size, m_corners);
    if (!opened) {
        r.imageError = true;
        r.message = opened.error();
        r.held = true;
        r.reasons << QStringLiteral("imagem");
        r.totalMs = msSince(total);
        return r;
    }
    r.sheet = std::move(opened).value();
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
    r.totalMs = msSince(total);
    return r;
}

} // namespace corvela::reading
