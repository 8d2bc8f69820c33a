#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace corvela {

namespace rules {
class RuleStore;
}

// "Setorização" of a project sectorised the basic way: its rule sheet, one sheet per leaf, shown
// for reading only.
class BasicRulePanel : public QWidget
{
    Q_OBJECT

public:
    explicit BasicRulePanel(rules::RuleStore& rules, QWidget* parent = nullptr);

    // Loads the rule sheet of the project (by reference name) and shows the panel. False, with
    // the panel left as it was, when the rule sheet cannot be loaded.
    bool abre(const QString& reference);
    void fecha();

    QPlainTextEdit* summary() const { return m_summary; }
    QPushButton* closeButton() const { return m_close; }

signals:
    void closed();

private:
    rules::RuleStore& m_rules;
    QPlainTextEdit* m_summary;
    QPushButton* m_close;
};

} // namespace corvela
