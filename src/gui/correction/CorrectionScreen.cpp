/*
 * A window that grades one project: the constructor lays out the project labels, switches,
 * buttons, progress wheels and log, and the buttons drive the four slots. The run happens on the
 * window thread inside corrige, which hands runCorrection an observer whose callbacks write the
 * log and move the wheels, pumping events so the window repaints. Because those pumped events
 * could deliver clicks, setRunning disables every control for the run's length and the slots check
 * their own button first. The shared state is m_runSecondCaption: empty until a run succeeds, then
 * "foi", which makes later runs reread the cards and makes fecha renew the correction stamp.
 */
#include "gui/correction/CorrectionScreen.h"

#include "core/batch/BatchLayout.h"
#include "core/correction/CorrectionRun.h"
#include "core/correction/QuestionWeights.h"
#include "core/correction/opening/BatchReading.h"
#include "core/correction/opening/BatchVerify.h"
#include "core/correction/opening/CorrectionStamp.h"
#include "core/notify/Notifier.h"
#include "gui/correction/CorrectionSwitches.h"
#include "gui/printing/ReportPreview.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace corvela {

namespace {

// The step wheel's maximum; the run's step reports are shown against it.
constexpr int Steps = 7;
const QString RunCaption = QStringLiteral("Corrigir");
const QString Finished = QStringLiteral("foi");

// A range of 0 to 0 makes the bar a busy indicator until a caller gives it a real range, as the
// row and question reports do on their first call.
QProgressBar* wheel(const QString& name, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 0);
    bar->setValue(0);
    return bar;
}

QString pointsText(int points)
{
    return QStringLiteral("Total de pts:") + QString::number(points);
}

QString cardsText(qsizetype cards)
{
    return QStringLiteral("Provas ") + QString::number(cards) + QStringLiteral(" verificadas");
}

} // namespace

CorrectionScreen::CorrectionScreen(data::DataModule& module, Settings& settings, Notifier& notifier,
                                   correction::CorrectionInput input, QWidget* parent)
    : QWidget(parent), m_module(module), m_notifier(notifier), m_input(std::move(input)),
      m_switches(new CorrectionSwitches(settings, this)), m_run(new QPushButton(RunCaption, this)),
      m_verify(new QPushButton(QStringLiteral("verifica"), this)),
      m_weights(new QPushButton(QStringLiteral("Tabela Questão TRI"), this)),
      m_close(new QPushButton(QStringLiteral("fechar"), this)), m_log(new QPlainTextEdit(this)),
      m_steps(wheel(QStringLiteral("passos"), this)), m_rows(wheel(QStringLiteral("linhas"), this)),
      m_questions(wheel(QStringLiteral("questoes"), this)),
      m_points(new QLabel(pointsText(m_input.points), this)), m_cards(new QLabel(this)),
      m_triMax(new QLabel(this)), m_triMaxCaption(new QLabel(this))
{
    setObjectName(QStringLiteral("Pcorrecao"));
    setAutoFillBackground(true);
    m_run->setObjectName(QStringLiteral("Bcorrige"));
    m_verify->setObjectName(QStringLiteral("Bverifica"));
    m_log->setObjectName(QStringLiteral("logCorrecao"));
    m_log->setReadOnly(true);
    // Unlike the other two wheels, the step wheel has a fixed range from the start.
    m_steps->setRange(0, Steps);

    auto* project = new QGridLayout;
    const std::pair<QString, QString> labels[] = {{QStringLiteral("projetoR"), m_input.projr},
                                                  {QStringLiteral("projeto"), m_input.proj},
                                                  {QStringLiteral("pasta"), m_input.folder}};
    // The three project labels take rows 0 to 2, then points row 3 and cards row 4; the cards
    // label stays empty until a run starts.
    int row = 0;
    for (const auto& [name, text] : labels) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        project->addWidget(label, row++, 0);
    }
    project->addWidget(m_points, row++, 0);
    project->addWidget(m_cards, row++, 0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_run);
    buttons->addWidget(m_verify);
    buttons->addWidget(m_weights);
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* tri = new QHBoxLayout;
    tri->addWidget(m_triMax);
    tri->addWidget(m_triMaxCaption);
    tri->addStretch(1);

    auto* side = new QVBoxLayout;
    side->addLayout(project);
    side->addWidget(m_switches);
    side->addLayout(tri);
    side->addStretch(1);

    auto* work = new QVBoxLayout;
    work->addLayout(buttons);
    work->addWidget(m_steps);
    work->addWidget(m_rows);
    work->addWidget(m_questions);
    work->addWidget(m_log, 1);

    auto* screen = new QHBoxLayout(this);
    screen->addLayout(side);
    screen->addLayout(work, 1);

    connect(m_run, &QPushButton::clicked, this, &CorrectionScreen::corrige);
    connect(m_verify, &QPushButton::clicked, this, &CorrectionScreen::verifica);
    connect(m_weights, &QPushButton::clicked, this, &CorrectionScreen::tabelaQuestaoTri);
    connect(m_close, &QPushButton::clicked, this, &CorrectionScreen::fecha);
}

void CorrectionScreen::corrige()
{
    // The button is disabled while a run is in progress, so a call arriving through the events the
    // run pumps returns here without doing anything.
    if (!m_run->isEnabled())
        return;
    setRunning(true);
    // The opening read the batch; a later run reads it again, as cards may have come in since.
    if (!m_runSecondCaption.isEmpty()) {
        QStringList columns;
        // One column per sheet, in the order of the input's sheets.
        for (const correction::SheetInput& sheet : m_input.sheets)
            columns << sheet.column;
        auto cards =
            correction::readCards(m_module, batch::batchTable(m_input.projr).value(), columns, m_input.essay);
        // On a read failure the controls are re-enabled and the cards of the earlier read stay in
        // the input.
        if (!cards) {
            m_notifier.aviso({Notice::Error, cards.error(), Notice::Read});
            setRunning(false);
            return;
        }
        m_input.cards = std::move(cards.value());
    }
    m_points->setText(pointsText(m_input.points));
    // Shows the number of cards the run will use, so 120 cards reads "Provas 120 verificadas".
    m_cards->setText(cardsText(qsizetype(m_input.cards.size())));

    correction::RunObserver observer;
    observer.log = [this](const QString& line) { logLine(line); };
    observer.append = [this](const QString& text) { appendToLastLine(text); };
    observer.step = [this](int step) { m_steps->setValue(step); };
    // The range is reset on every report, so the total may change between reports; only this
    // callback and logLine pump events.
    observer.rows = [this](int done, int total) {
        m_rows->setRange(0, total);
        m_rows->setValue(done);
        QCoreApplication::processEvents();
    };
    observer.questions = [this](int done, int total) {
        m_questions->setRange(0, total);
        m_questions->setValue(done);
    };
    // Runs synchronously; nothing below executes until the whole correction has finished or
    // failed.
    const auto run = correction::runCorrection(m_input, m_switches->options(), observer);
    if (run) {
        m_triMax->setText(run.value().triMax);
        m_triMaxCaption->setText(run.value().triMaxCaption);
        // Set only on success; the setRunning call below then shows it as a second line of the run
        // button's caption.
        m_runSecondCaption = Finished;
        m_notifier.aviso({Notice::Done, correction::FinishedNotice, Notice::ShortRead});
    } else {
        // A failed run leaves the caption as it was, so an earlier successful run still gets its
        // stamp on closing.
        m_notifier.aviso({Notice::Error, run.error(), Notice::Read});
    }
    setRunning(false);
}

void CorrectionScreen::verifica()
{
    // Cleared first so the verify lines replace whatever the last run logged.
    m_log->clear();
    auto lines = correction::verifica(m_module, m_input.projr);
    if (!lines) {
        m_notifier.aviso({Notice::Error, lines.error(), Notice::ShortRead});
        return;
    }
    for (const QString& line : lines.value())
        m_log->appendPlainText(line);
}

void CorrectionScreen::tabelaQuestaoTri()
{
    // The weights are read back from what the project folder holds, with the discrimination switch
    // as it stands now, not from the last run in memory.
    const auto weights = correction::savedQuestionWeights(m_input.folder, m_input.projr, m_input.sheets,
                                                          m_switches->options().triDiscrimination);
    if (!weights) {
        m_notifier.aviso({Notice::Error, weights.error(), Notice::ShortRead});
        return;
    }
    auto prepared = correction::prepareQuestionWeightReport(weights.value());
    if (!prepared) {
        m_notifier.aviso({Notice::Error, prepared.error(), Notice::ShortRead});
        return;
    }
    // Parented to the screen so it is deleted with it; shown without blocking.
    auto* preview =
        new ReportPreview(std::move(prepared).value(), correction::QuestionWeightTitle, m_notifier, this);
    preview->show();
}

void CorrectionScreen::fecha()
{
    if (!m_close->isEnabled())
        return;
    // A failed stamp is reported, but the screen still closes.
    if (m_runSecondCaption == Finished)
        if (Status stamped = correction::stampCorrection(m_module, m_input.projr); !stamped)
            m_notifier.aviso({Notice::Error, stamped.error(), Notice::ShortRead});
    emit closed();
}

void CorrectionScreen::logLine(const QString& line)
{
    m_log->appendPlainText(line);
    QCoreApplication::processEvents();
}

void CorrectionScreen::appendToLastLine(const QString& text)
{
    // No newline is added, so the text continues the last log line; no events are pumped here.
    QTextCursor end(m_log->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

// Neither a second run nor closing the screen may start from the events the run lets through.
void CorrectionScreen::setRunning(bool running)
{
    m_run->setEnabled(!running);
    m_verify->setEnabled(!running);
    m_weights->setEnabled(!running);
    m_close->setEnabled(!running);
    m_switches->setEnabled(!running);
    // Before any successful run this reads "Corrigir"; after one it reads "Corrigir", a line
    // break, then "foi".
    m_run->setText(m_runSecondCaption.isEmpty() ? RunCaption : RunCaption + u'\n' + m_runSecondCaption);
}

} // namespace corvela
