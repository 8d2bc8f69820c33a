#pragma once

#include "core/correction/CorrectionInput.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace corvela {

class CorrectionSwitches;
class Notifier;
class Settings;
namespace data {
class DataModule;
}

// The correction screen: the project it grades, the switches, the run with its log and wheels,
// the batch count of "verifica", and the item-response maximum of the last run. The run works on
// the window thread and lets the window breathe from its progress reports.
class CorrectionScreen : public QWidget
{
    Q_OBJECT

public:
    CorrectionScreen(data::DataModule& module, Settings& settings, Notifier& notifier,
                     correction::CorrectionInput input, QWidget* parent = nullptr);

    CorrectionSwitches* switches() const { return m_switches; }
    QPushButton* runButton() const { return m_run; }
    // "foi" once a run has finished.
    const QString& runSecondCaption() const { return m_runSecondCaption; }
    QPushButton* verifyButton() const { return m_verify; }
    QPushButton* weightTableButton() const { return m_weights; }
    QPushButton* closeButton() const { return m_close; }
    QPlainTextEdit* log() const { return m_log; }
    QProgressBar* stepWheel() const { return m_steps; }
    QProgressBar* rowWheel() const { return m_rows; }
    QProgressBar* questionWheel() const { return m_questions; }
    QLabel* pointsLabel() const { return m_points; }
    QLabel* cardsLabel() const { return m_cards; }
    QLabel* triMaxLabel() const { return m_triMax; }
    QLabel* triMaxCaption() const { return m_triMaxCaption; }

public slots:
    // "Corrigir".
    void corrige();
    // "verifica".
    void verifica();
    // "Tabela Questão TRI": the weights of the last run's questions, in the preview.
    void tabelaQuestaoTri();
    // "fechar": after a run, the project's correction stamp is renewed.
    void fecha();

signals:
    void closed();

private:
    void logLine(const QString& line);
    void appendToLastLine(const QString& text);
    void setRunning(bool running);

    data::DataModule& m_module;
    Notifier& m_notifier;
    correction::CorrectionInput m_input;
    QString m_runSecondCaption;

    CorrectionSwitches* m_switches;
    QPushButton* m_run;
    QPushButton* m_verify;
    QPushButton* m_weights;
    QPushButton* m_close;
    QPlainTextEdit* m_log;
    QProgressBar* m_steps;
    QProgressBar* m_rows;
    QProgressBar* m_questions;
    QLabel* m_points;
    QLabel* m_cards;
    QLabel* m_triMax;
    QLabel* m_triMaxCaption;
};

} // namespace corvela
