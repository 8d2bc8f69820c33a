/*
 * Hosts a test window for the QR decoder. "ler" picks an image file and shows it scaled to the
 * preview width, and "QR" decodes the loaded image; decodeTopLeft lets the reading code decode a
 * sheet here too. Both decoding paths end in showResult, which writes the decoded lines to the
 * read-only memo, turns its background yellow on failure, and fills the ok, corner and time
 * labels. The getters read those widgets back. decode works on the image last loaded, which is a
 * null QImage until a load succeeds.
 */
#include "gui/reading/diagnostics/QrTestWindow.h"

#include "core/notify/Notifier.h"
#include "core/reading/QrReader.h"
#include "gui/widgets/FileDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvela {

namespace {

// Width of the preview only; decoding uses the full-size m_image.
constexpr int kPreviewWidth = 300;

QLabel* label(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

} // namespace

QrTestWindow::QrTestWindow(QWidget* parent)
    : QWidget(parent), m_ler(new QPushButton(QStringLiteral("ler"), this)),
      m_qr(new QPushButton(QStringLiteral("QR"), this)), m_picture(label(this, QStringLiteral("Iimagem"))),
      m_memo(new QPlainTextEdit(this)), m_status(label(this, QStringLiteral("Lok"))),
      m_corner(label(this, QStringLiteral("Lponto"))), m_time(label(this, QStringLiteral("Ltempo")))
{
    setObjectName(QStringLiteral("TFQR"));
    setWindowTitle(QStringLiteral("QR"));
    m_ler->setObjectName(QStringLiteral("Bler"));
    m_qr->setObjectName(QStringLiteral("Bqr"));
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ler);
    buttons->addWidget(m_qr);
    buttons->addWidget(m_status);
    buttons->addWidget(m_corner);
    buttons->addWidget(m_time);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_memo);

    connect(m_ler, &QPushButton::clicked, this, &QrTestWindow::chooseFile);
    connect(m_qr, &QPushButton::clicked, this, &QrTestWindow::decode);
}

void QrTestWindow::chooseFile()
{
    const QString path = openFileName(this, QStringLiteral("imagem"),
                                      QStringLiteral("imagens (*.jpg *.jpeg *.png *.bmp *.tif *.tiff)"));
    // A cancelled dialog gives an empty path and changes nothing.
    if (path.isEmpty())
        return;
    // On failure the previous image and preview stay, and only the memo shows the error.
    if (Status loaded = load(path); !loaded)
        m_memo->setPlainText(loaded.error());
}

Status QrTestWindow::load(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        return Status::failure(QStringLiteral("não abre ") + path);
    // Assigned only after the null check, so a file that does not open never replaces a good
    // image.
    m_image = std::move(image);
    m_picture->setPixmap(QPixmap::fromImage(m_image.scaledToWidth(kPreviewWidth, Qt::SmoothTransformation)));
    return Status::success();
}

bool QrTestWindow::decode()
{
    const reading::QrResult result = reading::lerQrArquivo(m_image);
    showResult(result);
    return result.found;
}

QString QrTestWindow::decodeTopLeft(const QImage& sheet, Notifier& notifier)
{
    // Unlike decode, this reads the given sheet through lerQr with QrPurpose::Meio and leaves
    // m_image and the preview untouched.
    const reading::QrResult result = reading::lerQr(sheet, reading::QrPurpose::Meio);
    showResult(result);
    if (!result.found) {
        // The warning is modal, and the empty return tells the caller that nothing was read.
        notifier.avisoModal(QStringLiteral("não le QRcode"), QStringLiteral("tente outra imagem"));
        return {};
    }
    return result.lines.join(u'\n');
}

void QrTestWindow::showResult(const reading::QrResult& result)
{
    m_memo->setPlainText(result.lines.join(u'\n'));
    QPalette palette = m_memo->palette();
    // Success restores the widget's own Base colour, which clears a yellow left by an earlier
    // failure. memoWarned compares against exactly this yellow.
    palette.setColor(QPalette::Base,
                     result.found ? QWidget::palette().color(QPalette::Base) : QColor(Qt::yellow));
    m_memo->setPalette(palette);
    m_status->setText(result.found ? QStringLiteral("ok") : QString());
    // The corner is filled only on success, so a failure blanks a corner shown before.
    m_corner->setText(result.found ? reading::cornerText(result.corner) : QString());
    // The time is written on success and on failure alike.
    m_time->setText(QStringLiteral("vz=0 - ") + QString::number(result.ms) + QStringLiteral(" milesecs"));
}

QString QrTestWindow::memoText() const
{
    return m_memo->toPlainText();
}

QString QrTestWindow::statusText() const
{
    return m_status->text();
}

QString QrTestWindow::cornerText() const
{
    return m_corner->text();
}

bool QrTestWindow::memoWarned() const
{
    return m_memo->palette().color(QPalette::Base) == QColor(Qt::yellow);
}

QString QrTestWindow::timeText() const
{
    return m_time->text();
}

} // namespace corvela
