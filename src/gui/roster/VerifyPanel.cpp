/*
 * Runs the roster checks, the ngi repair and the name tools against m_target, and writes what they
 * report into the read-only Avisos box as one coloured line per report line. Checks go through
 * runCheck, which also emits rowsFound when a report flags a problem and gives a row condition.
 * The ngi repair and the capitalize and upper-case tools share m_stopRequested: they clear it,
 * disable the other buttons through setBusy, and poll keepRunning, which pumps events so the "I"
 * button can set the flag. Every job that changes data ends by emitting rosterChanged.
 */
#include "gui/roster/VerifyPanel.h"

#include "core/notify/Notifier.h"
#include "core/roster/import/ImportOptions.h"
#include "core/roster/verify/NameTools.h"
#include "core/roster/verify/NgiRepair.h"
#include "core/roster/verify/RosterChecks.h"
#include "gui/notify/NoticeColours.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace corvela {

VerifyPanel::VerifyPanel(data::DataModule& module, Settings& settings, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_module(module), m_settings(settings), m_notifier(notifier),
      m_box(new QTextEdit(this)), m_cpf(new QPushButton(QStringLiteral("Verifica cpf"), this)),
      m_cpfDigits(new QPushButton(QStringLiteral("Verifica dígitos cpf"), this)),
      m_ngi(new QPushButton(QStringLiteral("Verifica ngi"), this)),
      m_naLength(new QPushButton(QStringLiteral("Verifica na tamanho"), this)),
      m_naRepeated(new QPushButton(QStringLiteral("Verifica na repetido"), this)),
      m_ngiRepeated(new QPushButton(QStringLiteral("Verifica ngi repetido"), this)),
      m_repairNgi(new QPushButton(QStringLiteral("Arruma ngi"), this)),
      m_repairNa(new QPushButton(QStringLiteral("Arruma na repetido"), this)),
      m_stop(new QPushButton(QStringLiteral("I"), this)),
      m_clear(new QPushButton(QStringLiteral("clear"), this)),
      m_capitalize(new QPushButton(QStringLiteral("Capitalize"), this)),
      m_upperCase(new QPushButton(QStringLiteral("Maiusculas"), this)),
      m_anonymise(new QPushButton(QStringLiteral("DISTORCE"), this))
{
    // The repair stays disabled until an ngi check reports a problem, and the stop button is shown
    // only while a job runs.
    m_box->setReadOnly(true);
    m_repairNgi->setEnabled(false);
    m_stop->setVisible(false);

    auto* checks = new QGroupBox(QStringLiteral("Verificação Cadastro"), this);
    auto* grid = new QGridLayout(checks);
    grid->addWidget(m_cpf, 0, 0);
    grid->addWidget(m_cpfDigits, 0, 1);
    grid->addWidget(m_ngi, 1, 0);
    grid->addWidget(m_repairNgi, 1, 1);
    grid->addWidget(m_naLength, 2, 0);
    grid->addWidget(m_naRepeated, 3, 0);
    grid->addWidget(m_repairNa, 3, 1);
    grid->addWidget(m_ngiRepeated, 4, 0);
    grid->addWidget(m_stop, 4, 1);
    auto* names = new QGroupBox(QStringLiteral("Nomalizar Nomes"), this);
    auto* tools = new QVBoxLayout(names);
    for (QPushButton* button : {m_capitalize, m_upperCase, m_anonymise})
        tools->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(checks);
    layout->addWidget(new QLabel(QStringLiteral("Avisos"), this));
    layout->addWidget(m_box, 1);
    layout->addWidget(m_clear);
    layout->addWidget(names);

    connect(m_cpf, &QPushButton::clicked, this, [this] {
        runCheck([this] { return roster::verificaCpf(m_module, m_target.table, m_countLabel); });
    });
    connect(m_cpfDigits, &QPushButton::clicked, this,
            [this] { runCheck([this] { return roster::verificaCpfDigitos(m_module, m_target.table); }); });
    connect(m_ngi, &QPushButton::clicked, this, [this] {
        runCheck([this] {
            auto report = roster::verificaNgi(m_module, m_target.table, m_countLabel);
            // A successful ngi check enables the repair when it found a problem and disables it
            // when it found none.
            if (report)
                m_repairNgi->setEnabled(report.value().problem);
            return report;
        });
    });
    connect(m_naLength, &QPushButton::clicked, this, [this] {
        runCheck([this] { return roster::verificaNaTamanho(m_module, m_target.table, m_target.digitCount); });
    });
    connect(m_naRepeated, &QPushButton::clicked, this,
            [this] { runCheck([this] { return roster::verificaNaRepetido(m_module, m_target.table); }); });
    connect(m_ngiRepeated, &QPushButton::clicked, this,
            [this] { runCheck([this] { return roster::verificaNgiRepetido(m_module, m_target.table); }); });
    // The na repair runs nothing; it only shows a modal telling the operator to ask for
    // maintenance.
    connect(m_repairNa, &QPushButton::clicked, this, [this] {
        m_notifier.avisoModal(QStringLiteral("solicite manutenção na TarnuIDC"), QStringLiteral("aviso"));
    });
    connect(m_repairNgi, &QPushButton::clicked, this, &VerifyPanel::arrumaNgi);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_stopRequested = true; });
    connect(m_clear, &QPushButton::clicked, m_box, &QTextEdit::clear);
    connect(m_capitalize, &QPushButton::clicked, this, [this] {
        // The stop predicate must return true to stop, so it negates keepRunning; every call also
        // processes pending events.
        runNameTool(QStringLiteral("Capitalize nome?"), [this](const roster::Progress& progress) {
            return roster::capitalizeNames(m_module, m_target.table, progress,
                                           [this] { return !keepRunning(); });
        });
    });
    connect(m_upperCase, &QPushButton::clicked, this, [this] {
        runNameTool(QStringLiteral("nome maiusculas?"), [this](const roster::Progress& progress) {
            return roster::upperCaseNames(m_module, m_target.table, progress,
                                          [this] { return !keepRunning(); });
        });
    });
    connect(m_anonymise, &QPushButton::clicked, this, &VerifyPanel::distorce);
}

QColor VerifyPanel::lineColour(Notice::Kind kind)
{
    // The strip's own colours are meant for its background; on the white box yellow is drawn darker
    // so the line can be read.
    switch (kind) {
    case Notice::Done:
    case Notice::Waiting:
        return QColor(0, 128, 0);
    case Notice::ActionNeeded:
        return QColor(176, 128, 0);
    case Notice::Error:
        return QColor(220, 0, 0);
    // Every other kind uses the text colour of its strip colour name.
    default:
        return noticeColours(noticeColourName(kind)).text;
    }
}

void VerifyPanel::writeLine(const roster::ReportLine& line)
{
    QTextCharFormat format;
    format.setForeground(lineColour(line.kind));
    // A cursor built on the document appends text without moving the box's own cursor or the
    // user's selection.
    QTextCursor cursor(m_box->document());
    cursor.movePosition(QTextCursor::End);
    // A new block separates lines, but none is added before the first line, so the box never
    // starts with an empty line.
    if (!m_box->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line.text, format);
}

void VerifyPanel::runCheck(const std::function<Result<roster::CheckReport>()>& check)
{
    // A failed check writes nothing to the box; its error goes to the notifier as a short notice.
    auto report = check();
    if (!report) {
        m_notifier.aviso({Notice::Error, report.error(), Notice::ShortRead});
        return;
    }
    for (const roster::ReportLine& line : report.value().lines)
        writeLine(line);
    // rowsFound needs both a problem and a non-empty condition; a problem without a condition
    // appears only as text.
    if (report.value().problem && !report.value().rowsCondition.isEmpty())
        emit rowsFound(report.value().rowsCondition, report.value().rowsBindings);
}

bool VerifyPanel::keepRunning()
{
    // Processing events here lets a click on "I" run its slot and set m_stopRequested while the
    // job is still looping; the flag is read afterwards.
    QCoreApplication::processEvents();
    return !m_stopRequested;
}

void VerifyPanel::setBusy(bool busy)
{
    // m_repairNgi is left out of this list: going busy disables it, but leaving busy does not
    // enable it, so the caller decides whether it comes back.
    for (QPushButton* button : {m_cpf, m_cpfDigits, m_ngi, m_naLength, m_naRepeated, m_ngiRepeated,
                                m_repairNa, m_clear, m_capitalize, m_upperCase, m_anonymise})
        button->setEnabled(!busy);
    if (busy)
        m_repairNgi->setEnabled(false);
    m_stop->setVisible(busy);
}

void VerifyPanel::arrumaNgi()
{
    // The flag is reset before each run so that an earlier stop does not end this run at once.
    m_stopRequested = false;
    setBusy(true);
    bool announced = false;
    // The first progress call, whatever its counts, writes the notice for the total once; later
    // calls with done above zero add a running count. For example, calls (0,50) then (10,50) write
    // the notice for 50 and then "processados:10".
    const auto progress = [this, &announced](int done, int total) {
        if (!announced) {
            writeLine({roster::ngiRepairNotice(total), Notice::ActionNeeded});
            announced = true;
        }
        if (done > 0)
            writeLine({QStringLiteral("processados:") + QString::number(done), Notice::Busy});
    };
    // Whether cpf may fill ngi is read from the import options in settings.
    const bool cpfToNgi = roster::importOptions(m_settings).cpfToNgi;
    auto repaired =
        roster::arrumaNgi(m_module, m_target, cpfToNgi, progress, [this] { return !keepRunning(); });
    setBusy(false);
    // After a failure the repair button is enabled again, which allows another attempt.
    if (!repaired) {
        m_repairNgi->setEnabled(true);
        m_notifier.aviso({Notice::Error, repaired.error(), Notice::ShortRead});
        return;
    }
    // When zero rows were repaired and progress never fired, the notice for zero is still written
    // so the box shows an outcome. The button stays off and no signal is sent.
    if (repaired.value() == 0) {
        if (!announced)
            writeLine({roster::ngiRepairNotice(0), Notice::ActionNeeded});
        return;
    }
    // Rows were repaired, so the button stays disabled until another ngi check finds a problem.
    writeLine({QStringLiteral("ngi recuperado "), Notice::Done});
    m_repairNgi->setEnabled(false);
    emit rosterChanged();
}

void VerifyPanel::runNameTool(const QString& question,
                              const std::function<Result<int>(const roster::Progress&)>& tool)
{
    // If the question is declined, the method returns before any flag or button changes.
    if (!m_notifier.pergunta(question))
        return;
    m_stopRequested = false;
    setBusy(true);
    // Progress goes to the notifier as done/total, each notice replacing the last one, rather than
    // to the Avisos box.
    auto changed = tool([this](int done, int total) {
        m_notifier.aviso(
            {Notice::Progress, QString::number(done) + u'/' + QString::number(total), Notice::UntilReplaced});
    });
    setBusy(false);
    if (!changed) {
        m_notifier.aviso({Notice::Error, changed.error(), Notice::ShortRead});
        return;
    }
    m_notifier.aviso({Notice::Done, QStringLiteral("pronto"), Notice::ShortRead});
    emit rosterChanged();
}

void VerifyPanel::distorce()
{
    // It replaces every name for good; one question guards against a stray click.
    if (!m_notifier.pergunta(QStringLiteral("DISTORCE nomes do cadastro?")))
        return;
    // Unlike the other tools, this one runs without setBusy or a stop predicate, so the panel
    // cannot interrupt it.
    auto changed = roster::anonymiseRoster(m_module, m_target.table, [this](int done, int total) {
        m_notifier.aviso(
            {Notice::Progress, QString::number(done) + u'/' + QString::number(total), Notice::UntilReplaced});
    });
    if (!changed) {
        m_notifier.aviso({Notice::Error, changed.error(), Notice::ShortRead});
        return;
    }
    // After a successful run the button is hidden.
    m_anonymise->setVisible(false);
    m_notifier.avisoModal(QStringLiteral("acabou...."), QStringLiteral("aviso"));
    emit rosterChanged();
}

} // namespace corvela
