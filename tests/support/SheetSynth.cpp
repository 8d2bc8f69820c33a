#include "SheetSynth.h"

#include "forms/FormGeometry.h"
#include "forms/SheetLayout.h"
#include "notify/RecordingNotifier.h"
#include "printing/SheetPrint.h"
#include "report/LayoutJson.h"
#include "report/PageRenderer.h"
#include "report/ReportPreparer.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <random>

namespace corvela::test {

namespace {

constexpr double kMmPerInch = 25.4;
const QString kOptions = QStringLiteral("ABCDE");
const QString kPointSymbols = QStringLiteral("0123456789A0");

class Dice
{
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    double real(double from, double to) { return std::uniform_real_distribution<double>(from, to)(m_engine); }
    int whole(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_engine); }
    bool chance(double p) { return real(0, 1) < p; }
    double normal(double sigma) { return std::normal_distribution<double>(0, sigma)(m_engine); }
    std::mt19937& engine() { return m_engine; }

private:
    std::mt19937 m_engine;
};

double px(double mm)
{
    return mm * kSynthDpi / kMmPerInch;
}

QPointF px(const QPointF& mm)
{
    return mm * (kSynthDpi / kMmPerInch);
}

Fill drawFill(Dice& dice, SheetKind kind)
{
    switch (kind) {
    case SheetKind::Clean:
        return Fill::Full;
    case SheetKind::Light:
        return dice.chance(0.25) ? Fill::Light : Fill::Full;
    case SheetKind::Cross:
        return dice.chance(0.25) ? Fill::Cross : Fill::Full;
    case SheetKind::Residue:
        return dice.chance(0.25) ? Fill::Residue : Fill::Full;
    case SheetKind::Mixed:
        break;
    }
    const double roll = dice.real(0, 1);
    if (roll < 0.66)
        return Fill::Full;
    if (roll < 0.76)
        return Fill::Blank;
    if (roll < 0.83)
        return Fill::Light;
    if (roll < 0.90)
        return Fill::Cross;
    if (roll < 0.96)
        return Fill::Residue;
    return Fill::Double;
}

// One mark as a hand fills it: a little off the centre and not quite the printed size.
void paintFilled(QPainter& painter, Dice& dice, const QPointF& centre, const QSizeF& markMm, bool round,
                 int grey)
{
    const QPointF c = px(centre) + QPointF(px(dice.real(-0.25, 0.25)), px(dice.real(-0.25, 0.25)));
    const QSizeF size(px(markMm.width()) * dice.real(0.85, 1.05),
                      px(markMm.height()) * dice.real(0.85, 1.05));
    const QRectF rect(c - QPointF(size.width() / 2, size.height() / 2), size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(grey, grey, grey));
    if (round)
        painter.drawEllipse(rect);
    else
        painter.drawRect(rect);
}

void paintCross(QPainter& painter, Dice& dice, const QPointF& centre, const QSizeF& markMm)
{
    const int grey = dice.whole(25, 60);
    painter.setPen(QPen(QColor(grey, grey, grey), px(dice.real(0.35, 0.6)), Qt::SolidLine, Qt::RoundCap));
    const QPointF c = px(centre);
    const double w = px(markMm.width()) * 0.55;
    const double h = px(markMm.height()) * 0.55;
    painter.drawLine(c + QPointF(-w, -h), c + QPointF(w, h));
    painter.drawLine(c + QPointF(-w, h), c + QPointF(w, -h));
}

int darkGrey(Dice& dice)
{
    return dice.whole(20, 60);
}

// Marks option `answer` of a row as `fill` says, and returns what a faultless reader gives.
QChar answerRow(QPainter& painter, Dice& dice, const forms::MarkGroup& group, const QSizeF& markMm,
                bool round, Fill fill, const QString& symbols, QChar none, QChar several)
{
    const int count = int(group.centres.size());
    const int answer = dice.whole(0, count - 1);
    const QPointF centre = group.centres.at(answer);
    int other = dice.whole(0, count - 2);
    if (other >= answer)
        ++other;
    switch (fill) {
    case Fill::Blank:
        return none;
    case Fill::Full:
        paintFilled(painter, dice, centre, markMm, round, darkGrey(dice));
        break;
    case Fill::Light: {
        const int grey = int(std::lround(255 * (1 - dice.real(0.35, 0.45))));
        paintFilled(painter, dice, centre, markMm, round, grey);
        break;
    }
    case Fill::Cross:
        paintCross(painter, dice, centre, markMm);
        break;
    case Fill::Residue: {
        const int grey = int(std::lround(255 * (1 - dice.real(0.06, 0.16))));
        paintFilled(painter, dice, group.centres.at(other), markMm, round, grey);
        paintFilled(painter, dice, centre, markMm, round, darkGrey(dice));
        break;
    }
    case Fill::Double:
        paintFilled(painter, dice, centre, markMm, round, darkGrey(dice));
        paintFilled(painter, dice, group.centres.at(other), markMm, round, darkGrey(dice));
        return several;
    }
    return symbols.at(answer);
}

Result<QImage> printedSheet(const forms::ShippedForm& form, const QString& number)
{
    auto generated = forms::generateForm(form);
    if (!generated)
        return Result<QImage>::failure(generated.error());
    auto layout = report::parseLayout(generated.value().layout);
    if (!layout)
        return Result<QImage>::failure(layout.error());

    MemTable students(
        {{QStringLiteral("na"), FieldType::Text, 10}, {QStringLiteral("nome"), FieldType::Text, 60}});
    students.appendRow({number, QStringLiteral("Aluna Sintética")});
    printing::SheetPrintRequest request;
    const bool blank = form.geometry.digits > 0;
    request.kind = blank ? forms::PrintKind::BlankNumber : forms::PrintKind::Personalised;
    request.form = {QString(), QString(), form.name, form.tp(), form.mx(), form.pp(), form.ref};
    request.projectName = QStringLiteral("Prova");
    request.sheetName = QStringLiteral("Prova_A");
    request.letter = u'A';
    request.questionCount = form.mx();
    request.firstQuestion = 1;
    request.students = &students;
    request.copies = 1;
    request.digitCount = kSynthDigits;
    RecordingNotifier notifier;
    auto print = printing::SheetPrint::prepare(request, notifier);
    if (!print)
        return Result<QImage>::failure(print.error());
    printing::SheetPrint sheetPrint = print.value();
    auto prepared = report::prepareReport(layout.value(), sheetPrint.sources(), sheetPrint.callbacks());
    if (!prepared)
        return Result<QImage>::failure(prepared.error());

    const forms::SheetLayout sheet = forms::layoutSheet(form.geometry).value();
    QImage image(qRound(px(sheet.paper.width())), qRound(px(sheet.paper.height())), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kSynthDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kSynthDpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (Status drawn = report::renderPage(painter, prepared.value(), 0); !drawn)
        return Result<QImage>::failure(drawn.error());
    return image;
}

} // namespace

Result<SynthSheet> synthesiseSheet(const SynthCase& synthCase)
{
    Dice dice(synthCase.seed);
    SynthSheet out;
    for (int i = 0; i < kSynthDigits; ++i)
        out.number += QChar(u'0' + dice.whole(0, 9));

    forms::ShippedForm form = synthCase.form;
    // Four to a page are cut apart before they are read: each is read as a sheet of its own.
    form.fourPerPage = false;
    auto printed = printedSheet(form, out.number);
    if (!printed)
        return Result<SynthSheet>::failure(printed.error());
    out.image = printed.value();

    const forms::SheetLayout sheet = forms::layoutSheet(form.geometry).value();
    const bool round = form.geometry.marks == forms::MarkShape::Round;
    QPainter painter(&out.image);
    painter.setRenderHint(QPainter::Antialiasing);

    for (int column = 0; column < std::min<int>(kSynthDigits, sheet.digitColumns.size()); ++column) {
        const int digit = out.number.at(column).digitValue();
        paintFilled(painter, dice, sheet.digitColumns.at(column).centres.at(digit), sheet.markSize, round,
                    darkGrey(dice));
    }
    if (sheet.booklet) {
        const int booklet = dice.whole(1, int(sheet.booklet->centres.size()));
        paintFilled(painter, dice, sheet.booklet->centres.at(booklet - 1), sheet.markSize, round,
                    darkGrey(dice));
        out.booklet = QString::number(booklet);
    }
    if (form.geometry.essay) {
        for (const forms::MarkGroup& row : sheet.pointsRows) {
            // A points row is always marked: an empty one is held by design, not read.
            Fill fill = drawFill(dice, synthCase.kind);
            if (fill == Fill::Blank || fill == Fill::Double)
                fill = Fill::Full;
            out.fills.append(fill);
            out.answers +=
                answerRow(painter, dice, row, sheet.markSize, round, fill, kPointSymbols, u'-', u'0');
        }
        return out;
    }
    for (int q = 0; q < form.mx() && q < sheet.questions.size(); ++q) {
        const Fill fill = drawFill(dice, synthCase.kind);
        out.fills.append(fill);
        out.answers += answerRow(painter, dice, sheet.questions.at(q), sheet.markSize, round, fill, kOptions,
                                 u'.', u'*');
    }
    return out;
}

const QList<SheetKind>& allSheetKinds()
{
    static const QList<SheetKind> all{SheetKind::Clean, SheetKind::Light, SheetKind::Cross,
                                      SheetKind::Residue, SheetKind::Mixed};
    return all;
}

QString sheetKindName(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Clean:
        return QStringLiteral("clean");
    case SheetKind::Light:
        return QStringLiteral("faint pencil");
    case SheetKind::Cross:
        return QStringLiteral("crosses");
    case SheetKind::Residue:
        return QStringLiteral("erasures");
    case SheetKind::Mixed:
        return QStringLiteral("all, blanks, doubles");
    }
    return {};
}

const QList<Degradation>& allDegradations()
{
    static const QList<Degradation> all{Degradation::Scan300, Degradation::Scan150, Degradation::Skew,
                                        Degradation::Turn90,  Degradation::Turn180, Degradation::Jpeg40,
                                        Degradation::Noise,   Degradation::Phone,   Degradation::Shadow};
    return all;
}

QString degradationName(Degradation degradation)
{
    switch (degradation) {
    case Degradation::Scan300:
        return QStringLiteral("scan 300 dpi");
    case Degradation::Scan150:
        return QStringLiteral("scan 150 dpi");
    case Degradation::Skew:
        return QStringLiteral("skew ±2°");
    case Degradation::Turn90:
        return QStringLiteral("turned 90°");
    case Degradation::Turn180:
        return QStringLiteral("turned 180°");
    case Degradation::Jpeg40:
        return QStringLiteral("jpeg q40");
    case Degradation::Noise:
        return QStringLiteral("noise");
    case Degradation::Phone:
        return QStringLiteral("phone photo");
    case Degradation::Shadow:
        return QStringLiteral("shadow");
    }
    return {};
}

namespace {

cv::Mat matOf(QImage& image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

QImage imageOf(const cv::Mat& mat)
{
    QImage image(mat.cols, mat.rows, QImage::Format_RGB32);
    cv::Mat target = matOf(image);
    mat.copyTo(target);
    return image;
}

const cv::Scalar kWhite(255, 255, 255, 255);

// A small turn about the centre, as a sheet never lies quite straight on the glass.
QImage turned(const QImage& sheet, double degrees, double shiftX, double shiftY)
{
    QImage source = sheet;
    const cv::Mat in = matOf(source);
    cv::Mat rotation = cv::getRotationMatrix2D(cv::Point2f(in.cols / 2.0f, in.rows / 2.0f), degrees, 1.0);
    rotation.at<double>(0, 2) += shiftX;
    rotation.at<double>(1, 2) += shiftY;
    cv::Mat out;
    cv::warpAffine(in, out, rotation, in.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, kWhite);
    return imageOf(out);
}

void addNoise(QImage& image, Dice& dice, double sigma, double saltShare)
{
    cv::Mat mat = matOf(image);
    cv::Mat noise(mat.size(), CV_16SC4);
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar(sigma, sigma, sigma, 0));
    cv::Mat sum;
    mat.convertTo(sum, CV_16SC4);
    sum += noise;
    sum.convertTo(mat, CV_8UC4);
    const int specks = int(image.width() * double(image.height()) * saltShare);
    for (int i = 0; i < specks; ++i) {
        const int x = dice.whole(0, image.width() - 1);
        const int y = dice.whole(0, image.height() - 1);
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
            dice.chance(0.5) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
}

// Light that falls off from a bright spot towards the far corners, by `share` at the farthest.
void lightFallOff(QImage& image, Dice& dice, double share)
{
    const QPointF bright(dice.real(0.2, 0.8) * image.width(), dice.real(0.2, 0.8) * image.height());
    double farthest = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(image.width(), 0), QPointF(0, image.height()),
                                 QPointF(image.width(), image.height())})
        farthest = std::max(farthest, std::hypot(corner.x() - bright.x(), corner.y() - bright.y()));
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double d = std::hypot(x - bright.x(), y - bright.y()) / farthest;
            const double gain = 1 - share * d * d;
            const QRgb p = row[x];
            row[x] = qRgb(int(qRed(p) * gain), int(qGreen(p) * gain), int(qBlue(p) * gain));
        }
    }
}

// A soft-edged shadow over part of the sheet, as a hand or a phone casts one.
void softShadow(QImage& image, Dice& dice, double darkness)
{
    cv::Mat mask(image.height(), image.width(), CV_32F, cv::Scalar(0));
    const double angle = dice.real(0, 2 * M_PI);
    const cv::Point2d normal(std::cos(angle), std::sin(angle));
    const cv::Point2d through(dice.real(0.3, 0.7) * image.width(), dice.real(0.3, 0.7) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        auto* row = mask.ptr<float>(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = (x - through.x) * normal.x + (y - through.y) * normal.y > 0 ? 1.0f : 0.0f;
    }
    const double blur = image.width() / 40.0;
    cv::GaussianBlur(mask, mask, cv::Size(), blur);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* shade = mask.ptr<float>(y);
        for (int x = 0; x < image.width(); ++x) {
            const double gain = 1 - darkness * shade[x];
            const QRgb p = row[x];
            row[x] = qRgb(int(qRed(p) * gain), int(qGreen(p) * gain), int(qBlue(p) * gain));
        }
    }
}

// A phone held over the desk: the sheet seen in perspective, with the desk around it, the light
// falling off across the page and the focus a little soft.
QImage phonePhoto(const QImage& sheet, Dice& dice)
{
    QImage source = sheet;
    const cv::Mat in = matOf(source);
    const double w = in.cols;
    const double h = in.rows;
    // A tilt of 10 to 20 degrees makes the far edge 12 to 25 % shorter than the near one.
    const double keystone = dice.real(0.12, 0.25);
    const double inset = w * keystone / 2;
    const double margin = w * 0.02;
    std::array<cv::Point2f, 4> to{cv::Point2f(float(margin + inset), float(margin)),
                                  cv::Point2f(float(w - margin - inset), float(margin)),
                                  cv::Point2f(float(w - margin), float(h - margin)),
                                  cv::Point2f(float(margin), float(h - margin))};
    if (dice.chance(0.5)) // the far edge at the bottom: the phone held from the other side
        to = {cv::Point2f(float(margin), float(margin)), cv::Point2f(float(w - margin), float(margin)),
              cv::Point2f(float(w - margin - inset), float(h - margin)),
              cv::Point2f(float(margin + inset), float(h - margin))};
    const double turn = dice.real(-3, 3) * M_PI / 180;
    const cv::Point2f centre(float(w / 2), float(h / 2));
    for (cv::Point2f& p : to) {
        const cv::Point2f d = p - centre;
        p = centre + cv::Point2f(float(d.x * std::cos(turn) - d.y * std::sin(turn)),
                                 float(d.x * std::sin(turn) + d.y * std::cos(turn)));
    }
    const std::array<cv::Point2f, 4> from{cv::Point2f(0, 0), cv::Point2f(float(w), 0),
                                          cv::Point2f(float(w), float(h)), cv::Point2f(0, float(h))};
    const cv::Mat homography = cv::getPerspectiveTransform(from.data(), to.data());
    const int desk = dice.whole(90, 150);
    cv::Mat out;
    cv::warpPerspective(in, out, homography, in.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(desk - 20, desk, desk + 10, 255));
    cv::GaussianBlur(out, out, cv::Size(), dice.real(0.8, 1.3));
    QImage photo = imageOf(out);
    lightFallOff(photo, dice, dice.real(0.3, 0.5));
    addNoise(photo, dice, 4, 0);
    return photo;
}

} // namespace

QByteArray degrade(const QImage& sheet, Degradation degradation, quint32 seed)
{
    Dice dice(seed ^ 0x5eed5eedu);
    const auto smallTurn = [&] {
        return turned(sheet, dice.real(-0.4, 0.4), dice.real(-15, 15), dice.real(-15, 15));
    };
    switch (degradation) {
    case Degradation::Scan300: {
        QImage scan = smallTurn();
        addNoise(scan, dice, 3, 0);
        return encodeImage(scan, "JPG", 85);
    }
    case Degradation::Scan150: {
        QImage scan = smallTurn();
        cv::Mat half;
        cv::resize(matOf(scan), half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
        return encodeImage(imageOf(half), "JPG", 85);
    }
    case Degradation::Skew: {
        const double degrees = dice.real(1, 2) * (dice.chance(0.5) ? 1 : -1);
        return encodeImage(turned(sheet, degrees, dice.real(-30, 30), dice.real(-30, 30)), "JPG", 85);
    }
    case Degradation::Turn90:
        return encodeImage(smallTurn().transformed(QTransform().rotate(dice.chance(0.5) ? 90 : -90)), "JPG",
                           85);
    case Degradation::Turn180:
        return encodeImage(smallTurn().transformed(QTransform().rotate(180)), "JPG", 85);
    case Degradation::Jpeg40:
        return encodeImage(smallTurn(), "JPG", 40);
    case Degradation::Noise: {
        QImage scan = smallTurn();
        addNoise(scan, dice, 14, 0.003);
        return encodeImage(scan, "JPG", 85);
    }
    case Degradation::Phone:
        return encodeImage(phonePhoto(sheet, dice), "JPG", 85);
    case Degradation::Shadow: {
        QImage scan = smallTurn();
        softShadow(scan, dice, dice.real(0.3, 0.45));
        return encodeImage(scan, "JPG", 85);
    }
    }
    return {};
}

bool heldOutSeed(quint32 seed)
{
    return seed % 5 == 4;
}

const forms::ShippedForm& shippedForm(const QString& ref)
{
    for (const forms::ShippedForm& form : forms::shippedForms())
        if (form.ref == ref)
            return form;
    qFatal("no shipped form %s", qPrintable(ref));
}

templates::ReadingTemplate shippedTemplate(const QString& ref)
{
    return forms::generateForm(shippedForm(ref)).value().readingTemplate;
}

const forms::ShippedForm& plainA4Form()
{
    for (const forms::ShippedForm& form : forms::shippedForms())
        if (form.tp() == u"A4Q" && form.mx() == 120 && form.geometry.booklets == 0)
            return form;
    qFatal("no plain A4 form of 120 questions");
}

reading::ReadingSettings synthReadingSettings(const forms::ShippedForm& form)
{
    reading::ReadingSettings settings = reading::ReadingSettings::forSheet(
        QStringLiteral("Prova_A"), u'A', kSynthDigits, form.mx(), form.geometry.essay);
    settings.ident.expectedPaper = forms::paperCaption(form.geometry.paper);
    return settings;
}

QByteArray encodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace corvela::test
