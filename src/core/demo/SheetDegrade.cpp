/*
 * Turns a marked sheet image into the JPEG bytes a scanner or phone would deliver, under one of
 * nine Degradation kinds. degrade builds its own Dice, applies a small random turn for most kinds,
 * adds the kind's own damage, and encodes with encodeImage. The helpers work through OpenCV views
 * of the QImage pixels. turned and phonePhoto warp a copy into a new Mat and convert it back with
 * imageOf, while addNoise, lightFallOff and softShadow change an image in place. Every random
 * quantity is drawn from the Dice.
 */
#include "core/demo/SheetDegrade.h"

#include "core/demo/Dice.h"
#include "core/reading/image/CvImage.h"

#include <QBuffer>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace corvela::demo {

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
    // Reached only for a value outside the enumerators.
    return {};
}

namespace {

QImage imageOf(const cv::Mat& mat)
{
    // The Mat's pixels are copied into a newly allocated RGB32 image, so the result shares no
    // memory with the Mat.
    QImage image(mat.cols, mat.rows, QImage::Format_RGB32);
    cv::Mat target = reading::bgraView(image);
    mat.copyTo(target);
    return image;
}

const cv::Scalar kWhite(255, 255, 255, 255);

// A small turn about the centre, as a sheet never lies quite straight on the glass.
QImage turned(const QImage& sheet, double degrees, double shiftX, double shiftY)
{
    // A local copy gives bgraView a non-const image to wrap and leaves the caller's sheet
    // untouched.
    QImage source = sheet;
    const cv::Mat in = reading::bgraView(source);
    cv::Mat rotation = cv::getRotationMatrix2D(cv::Point2f(in.cols / 2.0f, in.rows / 2.0f), degrees, 1.0);
    // The shifts are added to the translation column after the rotation about the centre. The
    // output keeps the input size, so corners turned out of frame are cut and uncovered areas are
    // filled white.
    rotation.at<double>(0, 2) += shiftX;
    rotation.at<double>(1, 2) += shiftY;
    cv::Mat out;
    cv::warpAffine(in, out, rotation, in.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, kWhite);
    return imageOf(out);
}

void addNoise(QImage& image, Dice& dice, double sigma, double saltShare)
{
    cv::Mat mat = reading::bgraView(image);
    // A band of rows at a time: the whole sheet at 16 bits a channel would be some 70 MB.
    constexpr int kBand = 256;
    cv::Mat noise;
    cv::Mat sum;
    for (int top = 0; top < mat.rows; top += kBand) {
        cv::Mat band = mat.rowRange(top, std::min(mat.rows, top + kBand));
        // 16-bit signed sums let the noise go below 0 and above 255, and converting back saturates
        // to 0–255. Alpha gets zero sigma, so it stays unchanged.
        noise.create(band.size(), CV_16SC4);
        cv::randn(noise, cv::Scalar::all(0), cv::Scalar(sigma, sigma, sigma, 0));
        band.convertTo(sum, CV_16SC4);
        sum += noise;
        sum.convertTo(band, CV_8UC4);
    }
    // Salt-and-pepper pixels as a share of the area: 2480 × 3508 pixels at 0.003 gives 26,099
    // specks, each black or white with even odds.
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
    // Dividing by the distance to the farthest corner normalises d to 0..1, so only that corner is
    // dimmed by the full share. With share 0.4, a pixel halfway there keeps 1 − 0.4 × 0.25 = 90 %.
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
    // A hard half-plane: pixels on the normal's side of the line through `through` become 1, the
    // rest 0.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = mask.ptr<float>(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = (x - through.x) * normal.x + (y - through.y) * normal.y > 0 ? 1.0f : 0.0f;
    }
    // A blur sigma of 1/40 of the width softens the edge, for example 62 pixels on a
    // 2480-pixel-wide image.
    const double blur = image.width() / 40.0;
    cv::GaussianBlur(mask, mask, cv::Size(), blur);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* shade = mask.ptr<float>(y);
        for (int x = 0; x < image.width(); ++x) {
            // Fully shaded pixels darken by `darkness`, and pixels on the blurred edge by a
            // fraction of it.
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
    const cv::Mat in = reading::bgraView(source);
    const double w = in.cols;
    const double h = in.rows;
    // A tilt of 10 to 20 degrees makes the far edge 12 to 25 % shorter than the near one.
    const double keystone = dice.real(0.12, 0.25);
    // Each end of the far edge moves in by half the keystone. Width 2000 and keystone 0.2 give 200
    // pixels on each side; with the 40-pixel margin, the far edge spans 1520 pixels against 1920
    // for the near one.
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
    // All four target corners are rotated by up to ±3° about the image centre.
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
    // Pixels mapped from outside the sheet take the desk colour, a grey of 90–150 with small
    // per-channel offsets.
    cv::warpPerspective(in, out, homography, in.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(desk - 20, desk, desk + 10, 255));
    cv::GaussianBlur(out, out, cv::Size(), dice.real(0.8, 1.3));
    QImage photo = imageOf(out);
    // The light fall-off and then mild noise are applied after the blur, on the warped photo.
    lightFallOff(photo, dice, dice.real(0.3, 0.5));
    addNoise(photo, dice, 4, 0);
    return photo;
}

} // namespace

QByteArray degrade(const QImage& sheet, Degradation degradation, quint32 seed)
{
    // The seed is combined with a fixed constant, so this Dice's draws do not repeat those of the
    // marking Dice built from the same seed.
    Dice dice(seed ^ 0x5eed5eedu);
    // Each call draws a new turn of ±0.4° and a shift of ±15 pixels from the same Dice.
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
        // Halves each dimension with area averaging, so 2480 × 3508 becomes 1240 × 1754.
        cv::resize(reading::bgraView(scan), half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
        return encodeImage(imageOf(half), "JPG", 85);
    }
    case Degradation::Skew: {
        // A larger turn of 1–2° in either direction with shifts of ±30 pixels, used instead of the
        // small turn.
        const double degrees = dice.real(1, 2) * (dice.chance(0.5) ? 1 : -1);
        return encodeImage(turned(sheet, degrees, dice.real(-30, 30), dice.real(-30, 30)), "JPG", 85);
    }
    case Degradation::Turn90:
        // A quarter turn in either direction after the small turn, which swaps width and height.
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
    // Only a value outside the enumerators falls through here; it gives an empty array, which
    // markAndScan treats as a failed write.
    return {};
}

// Encodes through a QBuffer into an in-memory array, passing the format and the 0–100 quality to
// QImage::save.
QByteArray encodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

} // namespace corvela::demo
