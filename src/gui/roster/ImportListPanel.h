/*
 * Declares the panel that checks a pasted name list against the roster and imports its new lines.
 * Its widgets are exposed through accessors, and each finished import is announced with imported.
 */
#pragma once

#include "core/roster/import/PastedList.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class Notifier;
class Settings;
namespace data {
class DataModule;
}

// "Importa txt": a pasted list of "nome;cpf" lines checked against the roster's names (new lines
// green, repeated red) and the new ones added with the complementary fields.
class ImportListPanel : public QWidget
{
    Q_OBJECT

public:
    ImportListPanel(data::DataModule& module, Settings& settings, Notifier& notifier,
                    QWidget* parent = nullptr);

    // The target is only stored; the next check and the next import use it.
    void setTarget(const roster::RosterTarget& target) { m_target = target; }

    QPlainTextEdit* listBox() const { return m_list; }
    QLineEdit* frEdit() const { return m_fr; }
    QLineEdit* grEdit() const { return m_gr; }
    QLineEdit* slEdit() const { return m_sl; }
    QLineEdit* courseEdit() const { return m_course; }
    QPushButton* pasteButton() const { return m_paste; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* importButton() const { return m_import; }
    QLabel* statusLabel() const { return m_status; }

signals:
    void imported();

private:
    void verifica();
    void importa();
    void showChecked(const QStringList& texts, const QList<bool>& repeated);
    void listEdited();

    data::DataModule& m_module;
    Settings& m_settings;
    Notifier& m_notifier;
    roster::RosterTarget m_target;
    // The last successful check; empty until verifica succeeds, and empty again after any edit of
    // the list.
    std::optional<roster::ListCheck> m_checked;
    // True only while showChecked rewrites the list, so that this rewrite does not void the check.
    bool m_colouring = false;

    QPlainTextEdit* m_list;
    QLineEdit* m_fr;
    QLineEdit* m_gr;
    QLineEdit* m_sl;
    QLineEdit* m_course;
    QPushButton* m_paste;
    QPushButton* m_clear;
    QPushButton* m_check;
    QPushButton* m_import;
    QLabel* m_status;
};

} // namespace corvela
