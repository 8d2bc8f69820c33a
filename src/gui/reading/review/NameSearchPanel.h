#pragma once

#include "core/memtable/MemTable.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace corvela {

class Notifier;
class TableGridModel;

// "Localiza aluno": the roster by name, filtered by the typed words, from which the operator passes
// a student's number to the sheet under review.
class NameSearchPanel : public QDialog
{
    Q_OBJECT

public:
    // `connection` names an open QSqlDatabase connection holding `rosterTable`.
    NameSearchPanel(const QString& connection, const QString& rosterTable, Notifier& notifier,
                    QWidget* parent = nullptr);

    // Filters the roster by the words of the text (what Enter does).
    void filter(const QString& text);
    int rowCount() const;
    QString valueAt(int row, const QString& field) const;
    int currentRow() const;

    QLineEdit* searchBox() const { return m_search; }
    QTableView* table() const { return m_table; }
    QPushButton* passButton() const { return m_pass; }

signals:
    // "repassa": the chosen student's `na`.
    void chosen(const QString& na);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void jump(const QString& text);
    void pass();

    QString m_connection;
    QString m_rosterTable;
    Notifier& m_notifier;
    QLineEdit* m_search;
    QTableView* m_table;
    QPushButton* m_pass;
    MemTable m_rows;
    TableGridModel* m_model;
};

} // namespace corvela
