#pragma once

#include "core/common/Result.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class Notifier;
namespace reading {
struct QrResult;
}

// A window to try the QR decoder on one image file, and where the reading module shows what the
// decoder made of the current sheet. Kept hidden until the operator opens it.
class QrTestWindow : public QWidget
{
    Q_OBJECT

public:
    explicit QrTestWindow(QWidget* parent = nullptr);

    // "ler" without the file dialog.
    Status load(const QString& path);
    // "QR": decodes the loaded image; true when a code was read.
    bool decode();
    // The top-left part of a sheet, where the code is printed. Returns the code's text, lines
    // separated by "\n", or an empty text after telling the operator the sheet has no readable code.
    QString decodeTopLeft(const QImage& sheet, Notifier& notifier);

    QString memoText() const;
    // "ok" after a successful decoding, empty otherwise.
    QString statusText() const;
    QString cornerText() const;
    QString timeText() const;
    // The memo turns yellow when nothing was read.
    bool memoWarned() const;
    QPushButton* lerButton() const { return m_ler; }
    QPushButton* qrButton() const { return m_qr; }

private:
    void chooseFile();
    void showResult(const reading::QrResult& result);

    QImage m_image;
    QPushButton* m_ler;
    QPushButton* m_qr;
    QLabel* m_picture;
    QPlainTextEdit* m_memo;
    QLabel* m_status;
    QLabel* m_corner;
    QLabel* m_time;
};

} // namespace corvela
