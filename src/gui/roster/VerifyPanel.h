#pragma once

#include "core/common/Result.h"
#include "core/roster/import/RosterTarget.h"
#include "core/roster/verify/CheckReport.h"

#include <QVariantList>
#include <QWidget>

#include <functional>

class QTextEdit;
class QPushButton;

namespace corvela {

class Notifier;
class Settings;
namespace data {
class DataModule;
}

// "Verificação Cadastro": the roster checks writing their lines into "Avisos", the `ngi` repair
// with its stop button, and the name tools. The checks and repairs live in the core; the panel
// shows what they report.
class VerifyPanel : public QWidget
{
    Q_OBJECT

public:
    VerifyPanel(data::DataModule& module, Settings& settings, Notifier& notifier, QWidget* parent = nullptr);

    void setTarget(const roster::RosterTarget& target) { m_target = target; }
    // The roster screen's "shown / total" text, quoted by the checks.
    void setCountLabel(const QString& text) { m_countLabel = text; }

    // The colour a report line is written in, for its colour name.
    static QColor lineColour(Notice::Kind kind);

    QTextEdit* messageBox() const { return m_box; }
    QPushButton* cpfButton() const { return m_cpf; }
    QPushButton* cpfDigitsButton() const { return m_cpfDigits; }
    QPushButton* ngiButton() const { return m_ngi; }
    QPushButton* naLengthButton() const { return m_naLength; }
    QPushButton* naRepeatedButton() const { return m_naRepeated; }
    QPushButton* ngiRepeatedButton() const { return m_ngiRepeated; }
    QPushButton* repairNgiButton() const { return m_repairNgi; }
    QPushButton* repairNaButton() const { return m_repairNa; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* capitalizeButton() const { return m_capitalize; }
    QPushButton* upperCaseButton() const { return m_upperCase; }
    QPushButton* anonymiseButton() const { return m_anonymise; }

signals:
    // A check found rows: the roster view shows those selected by the condition (appended to
    // "select * from " + table) in red.
    void rowsFound(const QString& condition, const QVariantList& bindings);
    // A repair or a name tool changed the roster.
    void rosterChanged();

private:
    void runCheck(const std::function<Result<roster::CheckReport>()>& check);
    void writeLine(const roster::ReportLine& line);
    void arrumaNgi();
    void runNameTool(const QString& question,
                     const std::function<Result<int>(const roster::Progress&)>& tool);
    void distorce();
    bool keepRunning();
    // While a repair or a name tool runs only "I" answers: the other buttons would act in the middle of it.
    void setBusy(bool busy);

    data::DataModule& m_module;
    Settings& m_settings;
    Notifier& m_notifier;
    roster::RosterTarget m_target;
    QString m_countLabel;
    bool m_stopRequested = false;

    QTextEdit* m_box;
    QPushButton* m_cpf;
    QPushButton* m_cpfDigits;
    QPushButton* m_ngi;
    QPushButton* m_naLength;
    QPushButton* m_naRepeated;
    QPushButton* m_ngiRepeated;
    QPushButton* m_repairNgi;
    QPushButton* m_repairNa;
    QPushButton* m_stop;
    QPushButton* m_clear;
    QPushButton* m_capitalize;
    QPushButton* m_upperCase;
    QPushButton* m_anonymise;
};

} // namespace corvela
