/*
 * Shows the next student number for the current target and the ngi built from it, copies either
 * one to the clipboard, and adds a batch of generic guests. refresh recomputes the labels, the
 * range and m_nextNgi; setTarget calls it, and so does a successful guest batch. copyNgi uses the
 * value that the last showNext left behind.
 */
#include "gui/roster/ImportNumbersPanel.h"

#include "core/notify/Notifier.h"
#include "core/roster/import/Guests.h"
#include "core/roster/import/NextNumber.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace corvela {

ImportNumbersPanel::ImportNumbersPanel(data::DataModule& module, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_module(module), m_notifier(notifier),
      m_next(new QPushButton(QStringLiteral("gera prox na"), this)), m_ngi(new QPushButton(this)),
      m_range(new QLabel(this)), m_count(new QComboBox(this)),
      m_guests(new QPushButton(QStringLiteral("adiciona convidados genéricos"), this))
{
    m_next->setFlat(true);
    m_ngi->setFlat(true);
    m_count->setEditable(true);
    m_count->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("100"),
                       QStringLiteral("1000")});
    // The count box starts at "10"; because it is editable, any typed text is passed to guestCount
    // to be checked.
    m_count->setCurrentIndex(1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_next, 0, 0);
    layout->addWidget(m_ngi, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("faixa na utilizada"), this), 1, 0);
    layout->addWidget(m_range, 1, 1);
    layout->addWidget(m_count, 2, 0);
    layout->addWidget(m_guests, 2, 1);

    connect(m_next, &QPushButton::clicked, this, &ImportNumbersPanel::copyNumber);
    connect(m_ngi, &QPushButton::clicked, this, &ImportNumbersPanel::copyNgi);
    connect(m_guests, &QPushButton::clicked, this, &ImportNumbersPanel::addGuests);
}

void ImportNumbersPanel::setTarget(const roster::RosterTarget& target)
{
    m_target = target;
    refresh();
}

void ImportNumbersPanel::refresh()
{
    showNext();
    auto range = roster::numberRange(m_module, m_target.table);
    m_range->setText(range ? range.value() : QString());
}

QString ImportNumbersPanel::showNext()
{
    auto next = roster::nextStudentNumber(m_module, m_target);
    // On failure both labels read "erro" and the stored ngi is emptied, so copyNgi then does
    // nothing.
    if (!next) {
        m_next->setText(QStringLiteral("erro"));
        m_ngi->setText(QStringLiteral("erro"));
        m_nextNgi.clear();
        return {};
    }
    // Plain string concatenation, e.g. a client code "7" and a number "00123" give "700123".
    m_nextNgi = m_target.clientCode + next.value();
    m_next->setText(QStringLiteral("na=") + next.value());
    m_ngi->setText(QStringLiteral("ngi=") + m_nextNgi);
    return next.value();
}

void ImportNumbersPanel::copyNumber()
{
    // Recomputed on each click, so the copied number reflects the roster now rather than the value
    // last shown.
    const QString next = showNext();
    if (next.isEmpty()) {
        m_notifier.avisoModal(QStringLiteral("erro tamanho field NA"), QStringLiteral("atenção"));
        return;
    }
    QApplication::clipboard()->setText(next);
    m_notifier.aviso({Notice::Progress, QStringLiteral("copiou na ") + next + QStringLiteral(" clipboard "),
                      Notice::Glance});
}

void ImportNumbersPanel::copyNgi()
{
    // Empty when the last showNext failed or when none has run yet.
    if (m_nextNgi.isEmpty())
        return;
    QApplication::clipboard()->setText(m_nextNgi);
    m_notifier.aviso({Notice::Progress,
                      QStringLiteral("copiou ngi ") + m_nextNgi + QStringLiteral(" clipboard "),
                      Notice::Glance});
}

void ImportNumbersPanel::addGuests()
{
    const QString caption = QStringLiteral("ATENÇÃO");
    if (m_filtered) {
        m_notifier.avisoModal(QStringLiteral("Desliqu filtro antes."), caption);
        return;
    }
    // The typed count is validated before the operator is asked anything.
    auto count = roster::guestCount(m_count->currentText());
    if (!count) {
        m_notifier.avisoModal(count.error(), caption);
        return;
    }
    // Declining the confirmation leaves the roster untouched.
    if (!m_notifier.pergunta(roster::guestQuestion(count.value()))) {
        m_notifier.aviso({Notice::Progress, QStringLiteral("abandona operação"), Notice::Glance});
        return;
    }
    auto added = roster::addGuests(m_module, m_target, count.value());
    if (!added) {
        m_notifier.avisoModal(added.error(), caption);
        return;
    }
    // The guests take numbers, so the next number and the range are shown again before the report.
    refresh();
    m_notifier.avisoModal(QStringLiteral("adicionado ") + QString::number(added.value()) +
                              QStringLiteral(" cadastros"),
                          QStringLiteral("aviso"));
    emit imported();
}

} // namespace corvela
