/*
 * Panel for a project whose keys changed size. abre keeps the project name, reference and sheets,
 * shows the batch check's lines, one per sheet, and enables realignment only when the check
 * succeeded; realinha hands the kept arguments to the realignment and hides the panel on success.
 * The panel starts hidden until abre.
 */
#include "gui/project/BatchStructurePanel.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvela {

BatchStructurePanel::BatchStructurePanel(project::CatalogueBatchCheck& check, QWidget* parent)
    : QFrame(parent), m_check(check), m_lines(new QListWidget(this)),
      m_realign(new QPushButton(QStringLiteral("realinhamento"), this))
{
    setObjectName(QStringLiteral("PmodEstrutura"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* explanation = new QLabel(
        QStringLiteral("As chaves do projeto mudaram de tamanho. A correção precisa de realinhamento: as "
                       "chaves definem os tamanhos dos dados de alocação das folhas no lote, e resultados "
                       "já produzidos podem mudar."),
        this);
    explanation->setWordWrap(true);
    auto* close = new QPushButton(QStringLiteral("fechar"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Modificação Estrutural do projeto"), this));
    layout->addWidget(explanation);
    layout->addWidget(m_lines, 1);
    layout->addWidget(m_realign);
    layout->addWidget(close);
    connect(m_realign, &QPushButton::clicked, this, &BatchStructurePanel::realinha);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void BatchStructurePanel::abre(const QString& projectName, const QString& reference,
                               const QList<project::BatchSheet>& sheets)
{
    m_name = projectName;
    m_reference = reference;
    m_sheets = sheets;
    m_lines->clear();
    // A failed check shows its error as the only line and disables the button, so realinha runs
    // only after a successful check.
    const auto lines = m_check.verifica(projectName, reference, sheets);
    if (lines)
        m_lines->addItems(lines.value());
    else
        m_lines->addItem(lines.error());
    m_realign->setEnabled(bool(lines));
    show();
    raise();
}

void BatchStructurePanel::realinha()
{
    // On failure the panel stays open with its lines, so the operator can try again.
    if (m_check.realinhamento(m_name, m_reference, m_sheets))
        hide();
}

} // namespace corvela
