/*
 * Builds the frame shown over the module during a batch and keeps its labels, bar and stop button
 * in step with the run. begin clears everything, showProgress copies each progress report into the
 * labels and bar, and finish fills the bar and writes the outcome's counter and minutes. The stop
 * button disables itself before emitting stopRequested, so one run gets at most one stop signal
 * until begin enables it again.
 */
#include "gui/reading/ProgressPanel.h"

#include "core/reading/run/BatchRun.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvela {

namespace {

// Centred, named label owned by parent through Qt's parent tree.
QLabel* label(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

ProgressPanel::ProgressPanel(QWidget* parent)
    : QFrame(parent), m_counter(label(this, QStringLiteral("Lprogresso"))),
      m_estimate(label(this, QStringLiteral("Lestimado"))),
      m_elapsed(label(this, QStringLiteral("Ldecorrido"))),
      m_image(label(this, QStringLiteral("Ltempoimagem"))), m_wheel(new QProgressBar(this)),
      m_stop(new QPushButton(QStringLiteral("I"), this))
{
    setObjectName(QStringLiteral("PainelProgresso"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    m_wheel->setObjectName(QStringLiteral("Progresso"));
    m_stop->setObjectName(QStringLiteral("Bpara"));
    m_stop->setToolTip(QStringLiteral("para depois da imagem em leitura"));
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(m_counter), static_cast<QWidget*>(m_estimate),
                       static_cast<QWidget*>(m_elapsed), static_cast<QWidget*>(m_image),
                       static_cast<QWidget*>(m_wheel), static_cast<QWidget*>(m_stop)})
        layout->addWidget(w);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_stop->setEnabled(false);
        emit stopRequested();
    });
}

void ProgressPanel::begin()
{
    m_counter->setText(QStringLiteral("0/0"));
    m_estimate->clear();
    m_elapsed->clear();
    m_image->clear();
    m_wheel->setValue(0);
    m_stop->setEnabled(true);
}

void ProgressPanel::showProgress(const reading::BatchProgress& progress)
{
    // Maximum is set before value, since QProgressBar ignores a value outside its current range.
    // With total 40 and count 12 the bar shows 12 of 40 and the counter "12/40".
    m_wheel->setMaximum(progress.total);
    m_wheel->setValue(progress.count);
    m_counter->setText(QString::number(progress.count) + u'/' + QString::number(progress.total));
    m_estimate->setText(progress.estimate);
    m_elapsed->setText(progress.elapsed);
    // Rounded to whole milliseconds: 12.6 shows as "13 ms".
    m_image->setText(QString::number(qRound(progress.imageMs)) + QStringLiteral(" ms"));
}

void ProgressPanel::finish(const reading::BatchOutcome& outcome)
{
    // The bar fills to the last reported total even when the run stopped early; the estimate and
    // image labels keep their last values.
    m_wheel->setValue(m_wheel->maximum());
    m_counter->setText(outcome.counter);
    m_elapsed->setText(outcome.minutes);
    m_stop->setEnabled(false);
}

QString ProgressPanel::counterText() const
{
    return m_counter->text();
}

QString ProgressPanel::estimateText() const
{
    return m_estimate->text();
}

QString ProgressPanel::elapsedText() const
{
    return m_elapsed->text();
}

QString ProgressPanel::imageText() const
{
    return m_image->text();
}

} // namespace corvela
