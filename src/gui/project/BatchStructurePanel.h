#pragma once

#include "core/project/CatalogueBatchCheck.h"

#include <QFrame>

class QLabel;
class QListWidget;
class QPushButton;

namespace corvela {

// "Modificação Estrutural do projeto": lists how the batch table's answer columns stand against
// the keys and realigns them on request.
class BatchStructurePanel : public QFrame
{
    Q_OBJECT

public:
    BatchStructurePanel(project::CatalogueBatchCheck& check, QWidget* parent);

    // Checks the open project's batch table and shows the panel with one line per sheet.
    void abre(const QString& projectName, const QString& reference, const QList<project::BatchSheet>& sheets);

    QListWidget* lines() const { return m_lines; }
    QPushButton* realignButton() const { return m_realign; }

private:
    void realinha();

    project::CatalogueBatchCheck& m_check;
    QString m_name;
    QString m_reference;
    QList<project::BatchSheet> m_sheets;
    QListWidget* m_lines;
    QPushButton* m_realign;
};

} // namespace corvela
