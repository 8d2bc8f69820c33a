/*
 * Runs the sheet import. abreXls checks the options, reads a spreadsheet, lets the operator map
 * missing columns, and builds a preview that is shown and counted. importa then writes that
 * preview, with a progress bar and a stop button. Any change of key or switch saves the options
 * and drops the preview, so the data that gets written always matches the options it was
 * classified under. The tab also holds the pasted-list and numbering panels and forwards their
 * imported signals.
 */
#include "gui/roster/ImportTab.h"

#include "core/data/SqlNames.h"
#include "core/notify/Notifier.h"
#include "core/roster/import/RosterImportWriter.h"
#include "core/spreadsheet/SpreadsheetReader.h"
#include "gui/roster/ColumnMapDialog.h"
#include "gui/roster/ImportListPanel.h"
#include "gui/roster/ImportNumbersPanel.h"
#include "gui/roster/ImportPreviewGrid.h"
#include "gui/widgets/FileDialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvela {

namespace {

// The order matches both the presence indicators in m_present and the order in which showPreview
// tests them.
const QStringList kIdentifying{QStringLiteral("nome"), QStringLiteral("na"), QStringLiteral("ngi"),
                               QStringLiteral("cpf")};

QPushButton* flatLabel(QWidget* parent)
{
    auto* label = new QPushButton(parent);
    label->setFlat(true);
    return label;
}

} // namespace

ImportTab::ImportTab(data::DataModule& module, Settings& settings, Notifier& notifier, QWidget* parent)
    : QWidget(parent), m_module(module), m_settings(settings), m_notifier(notifier),
      m_options(roster::importOptions(settings)), m_key(new QPushButton(this)),
      m_checkDigits(new QCheckBox(QStringLiteral("verifica nº digitos"), this)),
      m_takeNgi(new QCheckBox(QStringLiteral("atualiza NGI"), this)),
      m_cpfToNgi(new QCheckBox(QStringLiteral("usar CPF -> NGI"), this)),
      m_checkCpf(new QCheckBox(QStringLiteral("confere CPF"), this)),
      m_checkName(new QCheckBox(QStringLiteral("confere NOME"), this)),
      m_open(new QPushButton(QStringLiteral("Abre XLS"), this)), m_recognised(new QLabel(this)),
      m_keyStatus(new QLabel(this)), m_reading(new QLabel(this)), m_grid(new ImportPreviewGrid(this)),
      m_newCount(flatLabel(this)), m_updateCount(flatLabel(this)), m_repeatedCount(flatLabel(this)),
      m_errorCount(flatLabel(this)), m_digitErrors(flatLabel(this)),
      m_showAll(new QPushButton(QStringLiteral("cls"), this)),
      m_confirm(new QPushButton(QStringLiteral("Importa"), this)),
      m_stop(new QPushButton(QStringLiteral("parar"), this)), m_progress(new QProgressBar(this)),
      m_list(new ImportListPanel(module, settings, notifier, this)),
      m_numbers(new ImportNumbersPanel(module, notifier, this))
{
    // The file chooser and the column chooser are held as callables; abreXls treats an empty one
    // as no file, and chooseColumns treats an empty one as no choice.
    m_chooseFile = [this] {
        return openFileName(this, QStringLiteral("Abre planilha"),
                            QStringLiteral("planilhas (*.xlsx *.xls *.csv *.txt)"));
    };
    m_chooseColumns = [this](const QStringList& header, const QList<roster::RosterColumn>& roster,
                             const roster::ColumnMap& found,
                             const QString& problem) -> std::optional<roster::ChosenColumns> {
        ColumnMapDialog dialog(header, roster, found, problem, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.chosen();
    };
    m_recognised->setWordWrap(true);
    m_digitErrors->setText(roster::DigitErrorLabel);
    m_digitErrors->setStyleSheet(QStringLiteral("color: rgb(220,0,0); font-weight: bold"));
    m_stop->setVisible(false);
    m_progress->setVisible(false);
    // Enabled only once a preview shows that the sheet has an ngi column.
    m_takeNgi->setEnabled(false);

    auto* switches = new QHBoxLayout;
    switches->addWidget(m_key);
    for (QCheckBox* box : {m_checkDigits, m_takeNgi, m_cpfToNgi, m_checkCpf, m_checkName})
        switches->addWidget(box);
    switches->addStretch();
    auto* presence = new QHBoxLayout;
    presence->addWidget(m_open);
    presence->addWidget(new QLabel(QStringLiteral("chave:"), this));
    presence->addWidget(m_keyStatus);
    for (const QString& field : kIdentifying) {
        auto* indicator = new QLabel(field, this);
        indicator->setEnabled(false);
        m_present << indicator;
        presence->addWidget(indicator);
    }
    presence->addWidget(m_reading);
    presence->addStretch();
    auto* counts = new QHBoxLayout;
    for (QPushButton* label :
         {m_newCount, m_updateCount, m_repeatedCount, m_errorCount, m_digitErrors, m_showAll})
        counts->addWidget(label);
    counts->addStretch();
    counts->addWidget(m_progress);
    counts->addWidget(m_stop);
    counts->addWidget(m_confirm);

    auto* sheetPage = new QWidget(this);
    auto* sheet = new QVBoxLayout(sheetPage);
    sheet->addLayout(switches);
    sheet->addLayout(presence);
    sheet->addWidget(new QLabel(QStringLiteral("colunas reconhecidas"), this));
    sheet->addWidget(m_recognised);
    sheet->addWidget(m_grid, 1);
    sheet->addLayout(counts);
    auto* pages = new QTabWidget(this);
    pages->addTab(sheetPage, QStringLiteral("Importa Excel"));
    pages->addTab(m_list, QStringLiteral("Importa txt"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(m_numbers);

    // The options are shown before the toggled connections exist, so loading them neither saves
    // nor clears anything.
    showOptions();
    clearPreview();
    for (QCheckBox* box : {m_checkDigits, m_takeNgi, m_cpfToNgi, m_checkCpf, m_checkName})
        connect(box, &QCheckBox::toggled, this, &ImportTab::optionsChanged);
    connect(m_key, &QPushButton::clicked, this, &ImportTab::cycleKey);
    connect(m_open, &QPushButton::clicked, this, &ImportTab::abreXls);
    connect(m_confirm, &QPushButton::clicked, this, &ImportTab::importa);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_stopRequested = true; });
    connect(m_newCount, &QPushButton::clicked, this,
            [this] { filterBy(m_newCount, [this] { m_grid->showOnly(roster::Verdict::New); }); });
    connect(m_updateCount, &QPushButton::clicked, this,
            [this] { filterBy(m_updateCount, [this] { m_grid->showOnly(roster::Verdict::Update); }); });
    connect(m_repeatedCount, &QPushButton::clicked, this,
            [this] { filterBy(m_repeatedCount, [this] { m_grid->showOnly(roster::Verdict::Repeated); }); });
    connect(m_errorCount, &QPushButton::clicked, this,
            [this] { filterBy(m_errorCount, [this] { m_grid->showOnly(roster::Verdict::Wrong); }); });
    connect(m_digitErrors, &QPushButton::clicked, this,
            [this] { filterBy(m_digitErrors, [this] { m_grid->showDigitErrors(); }); });
    connect(m_showAll, &QPushButton::clicked, this,
            [this] { filterBy(m_showAll, [this] { m_grid->showAll(); }); });
    // Imports from the pasted list change which numbers are used, so the number panel is
    // refreshed; its own guest imports refresh it themselves.
    connect(m_list, &ImportListPanel::imported, this, [this] {
        m_numbers->refresh();
        emit imported();
    });
    connect(m_numbers, &ImportNumbersPanel::imported, this, &ImportTab::imported);
}

void ImportTab::setTarget(const roster::RosterTarget& target)
{
    m_target = target;
    m_list->setTarget(target);
    m_numbers->setTarget(target);
    clearPreview();
}

void ImportTab::showOptions()
{
    // Blocks toggled while the boxes are set and releases it when the function returns; otherwise
    // each setChecked would run optionsChanged, saving the options and clearing the preview.
    const QSignalBlocker blockers[] = {QSignalBlocker(m_checkDigits), QSignalBlocker(m_takeNgi),
                                       QSignalBlocker(m_cpfToNgi), QSignalBlocker(m_checkCpf),
                                       QSignalBlocker(m_checkName)};
    m_key->setText(QStringLiteral("chave: ") + roster::keyField(m_options.key));
    m_checkDigits->setChecked(m_options.checkDigits);
    m_takeNgi->setChecked(m_options.takeNgi);
    m_cpfToNgi->setChecked(m_options.cpfToNgi);
    m_checkCpf->setChecked(m_options.checkCpf);
    m_checkName->setChecked(m_options.checkName);
}

void ImportTab::optionsChanged()
{
    m_options.checkDigits = m_checkDigits->isChecked();
    m_options.takeNgi = m_takeNgi->isChecked();
    m_options.cpfToNgi = m_cpfToNgi->isChecked();
    m_options.checkCpf = m_checkCpf->isChecked();
    m_options.checkName = m_checkName->isChecked();
    roster::saveImportOptions(m_settings, m_options);
    // The preview was classified under the old switches; writing it now would not match them.
    clearPreview();
}

void ImportTab::cycleKey()
{
    m_options.key = roster::nextKey(m_options.key);
    roster::saveImportOptions(m_settings, m_options);
    // Shows the new key in the button caption.
    showOptions();
    clearPreview();
}

void ImportTab::abreXls()
{
    // Options that are refused stop the import before a file is even asked for.
    if (const Status allowed = roster::checkImportOptions(m_options); !allowed) {
        m_notifier.aviso({Notice::Error, allowed.error(), Notice::Glance});
        return;
    }
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    // Cancelling the file dialog gives an empty path and ends here.
    if (path.isEmpty())
        return;
    // Cleared before reading, so a failed read leaves no earlier preview behind to be imported.
    clearPreview();
    auto sheet = spreadsheet::readSpreadsheet(path);
    if (!sheet) {
        m_notifier.aviso({Notice::Error, sheet.error(), Notice::ShortRead});
        return;
    }
    // Column choices from an earlier sheet must not carry over to this one.
    m_options.chosenColumns.clear();
    // Row 0 is taken as the header; QList::value gives an empty list for an empty sheet.
    if (!chooseColumns(sheet.value().rows.value(0)))
        return;
    QElapsedTimer clock;
    clock.start();
    const auto reading = [this, &clock](int done, int) {
        // The label is updated every 20 rows only: 40 is shown, 41 is skipped.
        if (done % 20 != 0)
            return;
        m_reading->setText(QString::number(done) + u' ' + QString::number(clock.elapsed()) +
                           QStringLiteral(" mseg."));
        // Keeps the window painting while the preview is built, without accepting clicks or keys
        // that could start another action.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    auto preview = roster::previewImport(m_module, m_target, sheet.value(), m_options, reading);
    if (!preview) {
        m_notifier.aviso({Notice::Error, preview.error(), Notice::ShortRead});
        return;
    }
    showPreview(preview.value());
}

bool ImportTab::chooseColumns(const QStringList& header)
{
    auto table = data::tableName(m_target.table);
    auto roster = table ? roster::rosterColumns(m_module, table.value())
                        : Result<QList<roster::RosterColumn>>::failure(table.error());
    // Goes on so that previewImport can report the failure itself.
    if (!roster)
        return true; // the preview says why the roster cannot be read
    const roster::ColumnMap found = roster::matchColumns(header, roster.value(), m_options.key);
    const QString key = roster::keyField(m_options.key);
    QStringList missing;
    // Only the key field and nome are required here; any other unmatched field is left to the
    // import.
    for (const QString& field : {key, QStringLiteral("nome")})
        if (!found.has(field))
            missing << field;
    if (missing.isEmpty())
        return true;
    // With two fields missing the words become plural, "colunas ... não localizadas"; with only
    // nome missing the text is "coluna nome não localizada".
    const QString problem = (missing.size() == 1 ? QStringLiteral("coluna ") : QStringLiteral("colunas ")) +
                            missing.join(QStringLiteral(", ")) + QStringLiteral(" não localizada") +
                            (missing.size() == 1 ? QString() : QStringLiteral("s"));
    const auto chosen =
        m_chooseColumns ? m_chooseColumns(header, roster.value(), found, problem) : std::nullopt;
    // The operator's mapping replaces the automatic match for this import.
    if (chosen) {
        m_options.chosenColumns = *chosen;
        return true;
    }
    // The dialog was cancelled but the key was found, so the import goes ahead on the automatic
    // match, even without nome.
    if (found.has(key))
        return true;
    m_notifier.aviso({Notice::Error, problem, Notice::ShortRead});
    // Without the key column nothing is previewed.
    return false;
}

void ImportTab::showPreview(const roster::ImportPreview& preview)
{
    // Kept so that importa and the filters know a preview exists.
    m_preview = preview;
    m_recognised->setText(preview.map.recognised().join(QStringLiteral("  ")));
    for (int i = 0; i < kIdentifying.size(); ++i)
        m_present.at(i)->setEnabled(preview.map.has(kIdentifying.at(i)));
    m_keyStatus->setText(QStringLiteral("ok"));
    m_keyStatus->setStyleSheet(QStringLiteral("color: green"));
    // Remembered so that setBusy can give the ngi switch its right state back after an import.
    m_sheetHasNgi = preview.map.has(u"ngi");
    m_takeNgi->setEnabled(m_sheetHasNgi);
    m_reading->setText(QString::number(preview.rows.size()));
    m_grid->showPreview(preview);
    m_newCount->setText(preview.label(roster::Verdict::New));
    m_updateCount->setText(preview.label(roster::Verdict::Update));
    m_repeatedCount->setText(preview.label(roster::Verdict::Repeated));
    m_errorCount->setText(preview.label(roster::Verdict::Wrong));
    // The digit-error label appears only when the preview flags such rows.
    m_digitErrors->setVisible(preview.flagsDigitErrors());
    m_confirm->setEnabled(true);
}

void ImportTab::clearPreview()
{
    m_preview.reset();
    m_grid->clearPreview();
    m_recognised->clear();
    m_keyStatus->clear();
    for (QLabel* indicator : std::as_const(m_present))
        indicator->setEnabled(false);
    // m_digitErrors keeps its fixed text and is hidden instead; m_showAll is left as it is.
    for (QPushButton* label : {m_newCount, m_updateCount, m_repeatedCount, m_errorCount})
        label->setText({});
    m_digitErrors->setVisible(false);
    m_confirm->setEnabled(false);
}

void ImportTab::filterBy(QPushButton* label, const std::function<void()>& narrow)
{
    // The filters have nothing to act on without a preview.
    if (!m_preview) {
        m_notifier.aviso({Notice::Progress, QStringLiteral("Abra planilha primeiro"), Notice::Glance});
        return;
    }
    // "novos 0" and the like: nothing to narrow to.
    if (label != m_showAll && label->text().endsWith(QStringLiteral(" 0"))) {
        m_notifier.aviso({Notice::Progress, QStringLiteral("não existe ") + label->text(), Notice::Glance});
        return;
    }
    narrow();
}

bool ImportTab::keepRunning()
{
    // Unlike the preview's reader, this also processes user input, so a click on parar can set
    // m_stopRequested while the write runs.
    QCoreApplication::processEvents();
    return !m_stopRequested;
}

void ImportTab::setBusy(bool busy)
{
    // The confirm button is handled by importa itself, and m_takeNgi is handled separately below.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_key, m_open, m_checkDigits, m_cpfToNgi,
                                                           m_checkCpf, m_checkName, m_list, m_numbers})
        widget->setEnabled(!busy);
    m_takeNgi->setEnabled(!busy && m_sheetHasNgi);
    m_stop->setVisible(busy);
    m_progress->setVisible(busy);
}

void ImportTab::importa()
{
    if (!m_preview)
        return;
    m_notifier.aviso({Notice::Progress, QStringLiteral("atualizando servidor"), Notice::UntilReplaced});
    // Reset for each run, so a stop from an earlier run is not carried over.
    m_stopRequested = false;
    m_confirm->setEnabled(false);
    setBusy(true);
    m_progress->setValue(0);
    const auto progress = [this](int done, int total) {
        // The maximum is kept at least 1, because a QProgressBar whose range is 0 to 0 shows a
        // busy indicator instead of a value; a total of 0 gives a maximum of 1.
        m_progress->setMaximum(qMax(total, 1));
        m_progress->setValue(done);
    };
    auto outcome =
        roster::writeImport(m_module, m_target, *m_preview, progress, [this] { return !keepRunning(); });
    setBusy(false);
    if (!outcome) {
        // On failure the preview is kept, so it can be imported again.
        m_confirm->setEnabled(true);
        m_notifier.aviso({Notice::Error, outcome.error(), Notice::ShortRead});
        return;
    }
    // A preview that has been written is dropped, so it cannot be written twice.
    clearPreview();
    const QString remaining = roster::remainingNotice(outcome.value());
    // An empty notice means nothing was left over, which is reported as done; otherwise the
    // leftover is reported as an error.
    if (remaining.isEmpty())
        m_notifier.aviso({Notice::Done, QStringLiteral("atualizando servidor"), Notice::ShortRead});
    else
        m_notifier.aviso({Notice::Error, remaining, Notice::ShortRead});
    // The written rows may have taken numbers, so the next number is refreshed.
    m_numbers->refresh();
    m_notifier.avisoModal(QStringLiteral("... IMPORTAÇÃO CONCLUIDA ..."), QStringLiteral("AVISO"));
    emit imported();
}

} // namespace corvela
