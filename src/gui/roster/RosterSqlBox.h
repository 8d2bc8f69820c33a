#pragma once

#include <QGroupBox>

class QLineEdit;

namespace corvela {

// "Comandos Sql para Cadastro": the technician's query ("sql:") and statement ("cmd:"), each sent
// with Enter.
class RosterSqlBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit RosterSqlBox(QWidget* parent);

    QLineEdit* queryEdit() const { return m_query; }
    QLineEdit* commandEdit() const { return m_command; }

signals:
    void queryEntered(const QString& sql);
    void commandEntered(const QString& statement);

private:
    QLineEdit* m_query;
    QLineEdit* m_command;
};

} // namespace corvela
