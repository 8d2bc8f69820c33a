/*
 * Turns a Distribution into the built-in frequency report and its PDF. prepareDistributionReport
 * binds the code lines to the layout's "codigos" source and answers the layout's callbacks. The
 * variable and draw callbacks read codeRow, the row rowChanged last reported for that source. The
 * draw callback paints frames, mean symbols and charts from that code line.
 */
#include "core/correction/distribution/DistributionReport.h"

#include "core/common/WinColour.h"
#include "core/correction/distribution/DistributionChart.h"
#include "core/correction/distribution/MeanSymbol.h"
#include "core/memtable/MemTableImage.h"
#include "core/report/BuiltInLayouts.h"
#include "core/report/ReportExport.h"
#include "core/report/ReportPreparer.h"

namespace corvela::correction {

namespace {

const QString ReportTitle = QStringLiteral("Distribuição de Frequência");

// Gives an empty frequency list when the row is out of range or its stored image cannot be read,
// so callers always get a table with the NOTA and QTA fields.
MemTable frequenciesOf(const Distribution& distribution, int codeRow)
{
    if (codeRow < 0 || codeRow >= distribution.codes.rowCount())
        return frequencyListLayout();
    auto table =
        memtable_image::read(distribution.codes.value(codeRow, code_field::frequencies).toByteArray());
    return table ? std::move(table).value() : frequencyListLayout();
}

ChartLine chartLine(const Distribution& distribution, int codeRow)
{
    const MemTable& codes = distribution.codes;
    // Gathers the frequency list, mean, deviation and shared largest count of one code line for
    // paintChart.
    return {frequenciesOf(distribution, codeRow), codes.integer(codeRow, code_field::mean),
            codes.value(codeRow, code_field::deviation).toDouble(),
            codes.integer(codeRow, code_field::largest)};
}

} // namespace

Result<report::ReportLayout> distributionLayout()
{
    return report::builtInLayout(QStringLiteral("distribuicao.json"));
}

QString distributionVariable(const Distribution& distribution, const DistributionReportInfo& info,
                             int codeRow, const QString& name)
{
    if (name == u"CASO")
        return distribution.caption;
    if (name == u"PRV")
        return info.projectName;
    // The number of frequency rows is the number of distinct values the code has.
    if (name == u"PEGA")
        return QString::number(frequenciesOf(distribution, codeRow).rowCount());
    // Every value list has one row per student, so the first one gives the student count; with no
    // codes it is 0.
    if (name == u"MAXI")
        return QString::number(distribution.values.isEmpty() ? 0 : distribution.values.first().rowCount());
    if (name == u"NOU")
        return QStringLiteral("------");
    return QStringLiteral(".");
}

Result<report::PreparedReport> prepareDistributionReport(const Distribution& distribution,
                                                         const DistributionReportInfo& info,
                                                         const std::atomic<bool>* stop)
{
    const auto layout = distributionLayout();
    if (!layout)
        return Result<report::PreparedReport>::failure(layout.error());
    // Shared by the callbacks below; only rowChanged for the "codigos" source moves it, compared
    // without regard to case.
    int codeRow = 0;
    report::ReportCallbacks callbacks;
    callbacks.rowChanged = [&](const QString& source, int row) {
        if (source.compare(DistributionSource, Qt::CaseInsensitive) == 0)
            codeRow = row;
    };
    callbacks.value = [&](const QString& name) {
        return distributionVariable(distribution, info, codeRow, name);
    };
    callbacks.picture = [&](const QString& object) {
        if (object == u"logo")
            return info.logo;
        return object == u"logoR" ? info.logoRight : QImage();
    };
    callbacks.draw = [&](const QString& object, QPainter& painter, const QRectF& rect) {
        const MemTable& codes = distribution.codes;
        // Past the last code line nothing is drawn, and an object name not listed below draws
        // nothing either.
        if (codeRow >= codes.rowCount())
            return;
        if (object == u"moldura")
            paintFrame(painter, rect, win_colour::toColor(codes.integer(codeRow, code_field::colour)));
        else if (object == u"simbolo")
            paintMeanSymbol(painter, meanSymbol(codes.integer(codeRow, code_field::mean)), rect);
        else if (object == u"grafico")
            paintChart(painter, rect, chartLine(distribution, codeRow));
    };
    // The layout sees only the code lines; the value lists are reached through the callbacks.
    return report::prepareReport(layout.value(), {{DistributionSource, &distribution.codes}}, callbacks,
                                 stop);
}

Status exportDistributionPdf(const Distribution& distribution, const DistributionReportInfo& info,
                             const QString& path)
{
    // Prepared without a stop flag, so the export cannot be cancelled.
    const auto prepared = prepareDistributionReport(distribution, info);
    if (!prepared)
        return Status::failure(prepared.error());
    return report::writePdf(prepared.value(), path, ReportTitle);
}

} // namespace corvela::correction
