/*
 * Shows the close-up of a question and collects the operator's adjustments to it. Three
 * StepButtons change the vertical offset, the horizontal offset and the guide value by the step
 * they report, redraw their numbers and emit adjusted. cls and the ref switch also emit adjusted,
 * while accept and re-read clicks are only forwarded as signals. showCloseUp draws the guide line
 * and the grain rectangles onto an RGB32 copy of the cut and sets the accept button from the
 * caption. The offsets live in this widget, and callers read them through dx, dy and guide.
 */
#include "gui/reading/review/CloseUpView.h"

#include "core/reading/review/QuestionReview.h"
#include "gui/widgets/StepButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace corvela {

namespace {

const QColor kGuide(0, 0, 255);
const QColor kGrain(0, 200, 0);

} // namespace

CloseUpView::CloseUpView(QWidget* parent) : QWidget(parent)
{
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("closeUp"));
    m_picture->setMinimumSize(160, 40);
    m_accept = new QPushButton(this);
    m_accept->setObjectName(QStringLiteral("Baceita"));
    m_accept->setCheckable(true);
    // Hidden until showCloseUp is given a non-empty caption.
    m_accept->hide();
    m_reread = new QPushButton(QStringLiteral("ação"), this);
    m_reread->setObjectName(QStringLiteral("BarrumaMarca"));
    // m_up changes dy and m_side changes dx; each step can be negative, which showOffsets marks.
    m_up = new StepButton(this, [this](int step) {
        m_dy += step;
        showOffsets();
        emit adjusted();
    });
    m_up->setObjectName(QStringLiteral("LedCima"));
    m_side = new StepButton(this, [this](int step) {
        m_dx += step;
        showOffsets();
        emit adjusted();
    });
    m_side->setObjectName(QStringLiteral("LedLado"));
    m_guideButton = new StepButton(this, [this](int step) {
        m_guide += step;
        showOffsets();
        emit adjusted();
    });
    m_guideButton->setObjectName(QStringLiteral("Lrisca"));
    m_guideButton->setFlat(true);
    m_cls = new QPushButton(QStringLiteral("cls"), this);
    m_cls->setObjectName(QStringLiteral("Bcls"));
    m_keep = new QCheckBox(QStringLiteral("mantém"), this);
    m_keep->setObjectName(QStringLiteral("LedKeepArruma"));
    m_reference = new QPushButton(QStringLiteral("ref"), this);
    m_reference->setObjectName(QStringLiteral("BarrumaRef"));
    m_reference->setCheckable(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_picture, 0, 0, 1, 6);
    layout->addWidget(m_accept, 1, 0);
    layout->addWidget(m_reread, 1, 1);
    layout->addWidget(m_up, 1, 2);
    layout->addWidget(m_side, 1, 3);
    layout->addWidget(m_guideButton, 1, 4);
    layout->addWidget(m_cls, 2, 0);
    layout->addWidget(m_keep, 2, 1);
    layout->addWidget(m_reference, 2, 2);
    showOffsets();

    connect(m_accept, &QPushButton::clicked, this, &CloseUpView::acceptRequested);
    connect(m_reread, &QPushButton::clicked, this, &CloseUpView::rereadRequested);
    connect(m_cls, &QPushButton::clicked, this, [this] {
        clearOffsets();
        emit adjusted();
    });
    connect(m_reference, &QPushButton::toggled, this, [this](bool on) {
        emit referenceToggled(on);
        emit adjusted();
    });
}

void CloseUpView::showOffsets()
{
    m_up->setText(QString::number(m_dy));
    m_side->setText(QString::number(m_dx));
    m_guideButton->setText(QString::number(m_guide));
    // A negative offset lights its button.
    for (StepButton* button : {m_up, m_side}) {
        // The test is on the text just written, so -3 lights and 0 does not. The guide value is
        // outside the loop and is never lit.
        const bool lit = button->text().startsWith(u'-');
        button->setProperty("lit", lit);
        button->setStyleSheet(lit ? QStringLiteral("background-color: rgb(255, 128, 128)") : QString());
    }
}

void CloseUpView::showCloseUp(const reading::CloseUp& closeUp, const QString& caption)
{
    // Drawing goes on a converted copy, so the caller's image stays untouched whatever format it
    // came in.
    QImage picture = closeUp.image.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        painter.setPen(kGuide);
        // The guide line spans the full width at guideY, in the cut's own coordinates, as do the
        // grain rectangles.
        painter.drawLine(0, closeUp.guideY, picture.width(), closeUp.guideY);
        painter.setPen(kGrain);
        for (const QRect& grain : closeUp.grains)
            painter.drawRect(grain);
    }
    m_picture->setPixmap(QPixmap::fromImage(picture));
    m_accept->setVisible(!caption.isEmpty());
    m_accept->setText(caption);
    // "branco" is lit, "rasura" dark.
    m_accept->setChecked(caption == u"branco");
    // Showing a close-up also makes the widget visible if it was hidden.
    show();
}

void CloseUpView::closeCloseUp()
{
    // Offsets and switches are kept; only the picture and the accept button are cleared.
    m_picture->clear();
    m_accept->hide();
}

bool CloseUpView::reference() const
{
    return m_reference->isChecked();
}

void CloseUpView::setReference(bool on)
{
    // Blocking keeps a set made from code from emitting referenceToggled and adjusted, which a
    // click on the switch would emit.
    const QSignalBlocker blocker(m_reference);
    m_reference->setChecked(on);
}

bool CloseUpView::keep() const
{
    return m_keep->isChecked();
}

void CloseUpView::clearOffsets()
{
    // The guide value is not reset, and no adjusted is emitted here; the cls button's handler
    // emits it after this call.
    m_dx = 0;
    m_dy = 0;
    showOffsets();
}

} // namespace corvela
