/*
 * A label showing notices in colours chosen by kind. Each new notice stops the previous one's
 * timer and work watch. The notice then either expires after its span or returns to idle when the
 * watched work ends. `paint` records the colours and applies them to the palette.
 */
#include "gui/reading/ModuleNotice.h"

#include "gui/notify/NoticeColours.h"
#include "gui/notify/WorkEndWatch.h"

#include <QCoreApplication>

namespace corvela {

const QColor ModuleNotice::kIdle(153, 181, 227);

ModuleNotice::ModuleNotice(QWidget* parent)
    : QLabel(parent), m_workEnd(new WorkEndWatch([this] { idle(); }, this))
{
    setObjectName(QStringLiteral("Laviso"));
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    // Single shot, so a timed notice clears once.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ModuleNotice::idle);
    paint(kIdle, Qt::white);
}

void ModuleNotice::idle()
{
    m_timer.stop();
    m_workEnd->disarm();
    clear();
    paint(kIdle, Qt::white);
}

std::pair<QColor, QColor> ModuleNotice::coloursOf(const QString& name)
{
    // Names are compared in upper case, so "verde" matches "VERDE". Any unknown name gets the blue
    // default.
    const QString upper = name.toUpper();
    if (upper == u"BRANCO")
        return {Qt::white, Qt::blue};
    if (upper == u"VERMELHO")
        return {QColor(255, 62, 62), Qt::white};
    if (upper == u"VERDE")
        return {QColor(0, 196, 0), Qt::white};
    if (upper == u"ROXO")
        return {QColor(83, 0, 132), Qt::white};
    if (upper == u"MAROM")
        return {QColor(128, 0, 0), Qt::white};
    if (upper == u"PRETO")
        return {Qt::black, Qt::white};
    if (upper == u"AMBAR")
        return {QColor(255, 91, 13), Qt::white};
    return {QColor(21, 138, 255), Qt::white};
}

void ModuleNotice::showNotice(const Notice& notice)
{
    // Stopping both triggers first keeps an earlier notice's expiry from clearing this one.
    m_timer.stop();
    m_workEnd->disarm();
    setText(notice.text);
    const auto [background, text] = coloursOf(noticeColourName(notice.kind));
    paint(background, text);
    // A positive span wins; only a notice without one that ends with the work arms the watch. A
    // notice with neither stays until replaced.
    if (const int durationMs = noticeMs(notice.span); durationMs > 0)
        m_timer.start(durationMs);
    else if (notice.endsWithWork())
        m_workEnd->arm();
    // The notice must be seen even when the module is in the middle of a long step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ModuleNotice::paint(const QColor& background, const QColor& text)
{
    m_background = background;
    m_text = text;
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
}

} // namespace corvela
