/*
 * Drives the reading module behind its window. start() loads the operator's switches, the batch
 * numbers and the roster, and creates the card writer; openFolder() builds the image list and
 * activates the project from the chosen image's QR code, which creates the SheetReader. Every
 * reading path calls takeNewSettings() first, so panel changes reach the reader only at the next
 * read. The sheet read last stays in m_current, with m_currentRow, until it is saved, discarded or
 * replaced. Saving goes through keepCard, which writes the card before renaming the image.
 */
#include "core/reading/session/ReadingSession.h"

#include "core/batch/BatchLink.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/notify/Notifier.h"
#include "core/reading/identify/Activation.h"
#include "core/reading/image/ImageDecoder.h"
#include "core/reading/normalise/Normaliser.h"
#include "core/reading/queue/ImageFiles.h"

#include <QFileInfo>

namespace corvela::reading {

namespace {

const QString kNoImage = QStringLiteral("não exite imagem para processar");
const QString kAttention = QStringLiteral("atenção");

// Folders are joined to file names by plain concatenation, so they must end in '/'.
QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The templates are read from the folder and with the key the reading was started with.
InstallationContext startTemplates(const InstallationContext& installation, const ModuleStart& start)
{
    // Keeps the installation's settings, notifier, module, client, project key and key file; only
    // the root folder and the report key come from the start.
    return InstallationContext({installation.settings(), installation.notifier(), start.rootFolder},
                               installation.module(), installation.client(),
                               {installation.projectKey(), start.reportKey}, installation.keyFile());
}

} // namespace

// Settings are built for the sheet from the start's type, letter, digits, questions and essay
// flag, and the body then overrides the switches, the type check and the booklet check. The
// initialisers read m_start, which is declared before m_settings and m_opener, so it is already
// set.
ReadingSession::ReadingSession(const InstallationContext& installation, ModuleStart start)
    : m_module(installation.module()), m_config(installation.settings()), m_notifier(installation.notifier()),
      m_start(std::move(start)),
      m_settings(ReadingSettings::forSheet(m_start.expectedType, m_start.letter, m_start.digitCount,
                                           m_start.questionCount, m_start.essay)),
      m_opener(startTemplates(installation, m_start))
{
    m_settings.checks = m_start.checks;
    m_settings.ident.typeCheck = m_start.checks.type;
    m_settings.marks.bookletCheck = m_start.booklets;
}

ReadingSession::~ReadingSession() = default;

Status ReadingSession::start()
{
    // The operator's saved switches may replace what the constructor set.
    m_settings.load(m_config);
    // The "todas" flag is read as only-unprocessed, the same key setOnlyUnprocessed writes.
    m_onlyUnprocessed = m_config.flag(Settings::general(), QStringLiteral("todas"));
    m_nextAutomatically = m_config.flag(Settings::config(), QStringLiteral("proximoauto"));
    // Any failure returns before anything is stored, so the numbers, the roster and the writer
    // stay as they were.
    auto table = m_start.batchTable();
    if (!table)
        return Status::failure(table.error());
    auto numbers = BatchNumbers::load(m_module, table.value(), m_start.expectedType);
    if (!numbers)
        return Status::failure(numbers.error());
    auto roster = RosterByNumber::load(m_module, m_start.rosterTable);
    if (!roster)
        return Status::failure(roster.error());
    m_numbers = std::move(numbers).value();
    m_roster = std::move(roster).value();
    // The writer exists only after a successful start; until then keepCard refuses every save.
    m_writer = std::make_unique<batch::CardWriter>(batch::BatchLink(m_module), m_start.layout);
    return Status::success();
}

Status ReadingSession::openFolder(const QString& folder, const QString& file)
{
    // An empty choice is refused before any state changes.
    if (file.isEmpty()) {
        m_notifier.avisoModal(QStringLiteral("escolha imagen"), kAttention);
        return Status::failure(QStringLiteral("escolha imagen"));
    }
    const QString imageFolder = withSlash(folder);
    // A relative name is taken inside the folder; an absolute one is used as given.
    const QString path = QFileInfo(file).isAbsolute() ? file : imageFolder + file;
    if (!QFileInfo::exists(path)) {
        m_notifier.avisoModal(path, QStringLiteral("não localiza"));
        return Status::failure(path);
    }
    // The old review, row and reader are dropped here, so a failed activation leaves the session
    // inactive until a folder opens successfully.
    m_current.reset();
    m_currentRow = -1;
    m_reader.reset();
    // The folder is remembered in the config even if activation fails afterwards.
    m_config.setText(Settings::config(), QStringLiteral("imagens"), imageFolder);
    m_list = std::make_unique<ImageList>(imageFolder, m_start.expectedType);
    m_list->setOnlyUnprocessed(m_onlyUnprocessed);

    if (const Status activated = activate(path); !activated) {
        m_notifier.aviso({Notice::Error, QStringLiteral("não ativa projeto..."), Notice::Read});
        return activated;
    }
    m_notifier.aviso(
        {Notice::Done,
         QStringLiteral("Padrão de imagem ") + m_opener.openRef() + QStringLiteral(" reconhecido"),
         Notice::Glance});
    return Status::success();
}

// The chosen image's QR code names the template; the project is active once it is open and the
// folder's list is built.
Status ReadingSession::activate(const QString& path)
{
    // Unreadable names and a failed list save are only reported; only an empty list stops
    // activation.
    const ListBuild build = m_list->getFilenames();
    if (!build.unreadable.isEmpty())
        m_notifier.aviso({Notice::Error, build.unreadable, Notice::Read});
    if (!build.saved)
        m_notifier.aviso({Notice::Error, build.saved.error(), Notice::Read});
    if (m_list->table().isEmpty()) {
        m_notifier.aviso({Notice::Error, QStringLiteral("folder vazio"), Notice::Read});
        return Status::failure(QStringLiteral("folder vazio"));
    }
    // A negative row from rowOf falls back to the first row.
    m_currentRow = std::max(0, m_list->rowOf(QFileInfo(path).fileName()));
    // The reader is null here, so pending values are only moved into m_settings, which the display
    // open and the new reader then use.
    takeNewSettings();

    // Opened in display mode with no carried corners, only to get the QR code lines.
    const auto shown = abreCartao(imageFileBytes(path), OpenMode::Display, m_settings.normalise, {}, {});
    if (!shown) {
        const QString text = QStringLiteral("não abre ") + QFileInfo(path).fileName();
        m_notifier.avisoModal(text, QStringLiteral("tente outra imagem"));
        return Status::failure(text);
    }
    // Activation gets a copy carrying the current type switch; m_settings.ident takes the
    // activation's type, letter and paper only after the template opens.
    IdentState ident = m_settings.ident;
    ident.typeCheck = m_settings.checks.type;
    const Activation activation = reading::activate(QrPayload{shown.value().qr.lines}, ident, true);
    if (!activation.failure.isEmpty()) {
        m_notifier.aviso({Notice::Error, activation.failure, Notice::ShortRead});
        return Status::failure(activation.failure);
    }
    m_notifier.aviso(
        {Notice::Waiting, QStringLiteral("Donwload  modelo de Scanner. Espere"), Notice::UntilReplaced});
    if (!m_opener.abremodelo(activation.templateRef, m_start.layout.essay)) {
        const QString text = QStringLiteral("Modelo de Referência não encontrado Cloud.");
        m_notifier.aviso({Notice::Error, text, Notice::ShortRead});
        return Status::failure(text);
    }
    m_notifier.aviso({Notice::Progress, QStringLiteral("Donwload  modelo de Scanner. Ok"), Notice::Moment});

    m_settings.ident.expectedType = activation.expectedType;
    m_settings.ident.forcedLetter = activation.forcedLetter;
    m_settings.ident.expectedPaper = activation.expectedPaper;
    // The roster and numbers are handed over by pointer; they are declared before m_reader, so
    // they are destroyed after it.
    m_reader = std::make_unique<SheetReader>(m_opener.readingTemplate(), m_settings);
    m_reader->setRoster(&m_roster);
    m_reader->setBatch(&m_numbers);

    // A dialog that closes by itself goes through mTempo; one that lasts until replaced is shown
    // modal.
    if (activation.dialog) {
        const ActivationDialog& dialog = *activation.dialog;
        if (dialog.closeAfter != Notice::UntilReplaced)
            m_notifier.mTempo(dialog.text, dialog.button, dialog.closeAfter);
        else
            m_notifier.avisoModal(dialog.text, dialog.button);
    }
    return Status::success();
}

bool ReadingSession::refuseWithoutImages(int row)
{
    // The caller returns at once on true; the modal notice has already been shown.
    if (m_list && row >= 0 && row < m_list->table().rowCount())
        return false;
    m_notifier.avisoModal(kNoImage, kAttention);
    return true;
}

bool ReadingSession::refuseInactive()
{
    // The template is checked first, so an open template without a reader gets the second message.
    if (!m_opener.isOpen()) {
        m_notifier.avisoModal(QStringLiteral("Padrão da folha não reconhecido"), kAttention);
        return true;
    }
    if (!active()) {
        m_notifier.avisoModal(QStringLiteral("Abra alguma imagem válida para ativar projeto"), kAttention);
        return true;
    }
    return false;
}

SheetReading ReadingSession::readRow(int row)
{
    // The row is set before reading, and pending values may rebuild the reader, so each read uses
    // the newest settings.
    m_currentRow = row;
    takeNewSettings();
    return m_reader->read(imageFileBytes(m_list->filePath(row)));
}

Result<SheetReading> ReadingSession::verify(int row)
{
    if (refuseWithoutImages(row))
        return Result<SheetReading>::failure(kNoImage);
    if (refuseInactive())
        return Result<SheetReading>::failure(QStringLiteral("projeto não ativo"));
    m_notifier.aviso({Notice::Waiting, QStringLiteral("Verificando imagem..."), Notice::UntilReplaced});
    m_current = readRow(row);
    return *m_current;
}

Result<SheetReading> ReadingSession::testImage(const QByteArray& jpeg)
{
    if (!m_reader)
        return Result<SheetReading>::failure(QStringLiteral("não existe projeto ativado"));
    takeNewSettings();
    // The cloud reading belongs to no list row, so the current row becomes -1.
    m_current = m_reader->read(jpeg, OpenMode::Nuvem);
    m_currentRow = -1;
    return *m_current;
}

void ReadingSession::setAdjustments(const MarkSettings& adjusted)
{
    // Unlike the deferred setters, these reach the live reader at once; the other mark settings
    // stay as they are.
    m_settings.marks.dx = adjusted.dx;
    m_settings.marks.dy = adjusted.dy;
    m_settings.marks.arrumaRef = adjusted.arrumaRef;
    if (m_reader)
        m_reader->setMarkSettings(m_settings.marks);
}

void ReadingSession::setNormalise(const NormaliseSettings& normalise)
{
    // Only stored; takeNewSettings applies it at the next reading, and a later call before then
    // replaces it.
    m_nextNormalise = normalise;
}

Result<QImage> ReadingSession::preparedImage(int row) const
{
    // Uses the normalise settings in force, not pending ones, and changes no state.
    if (!m_list || row < 0 || row >= m_list->table().rowCount())
        return Result<QImage>::failure(kNoImage);
    auto shown =
        abreCartao(imageFileBytes(m_list->filePath(row)), OpenMode::Display, m_settings.normalise, {}, {});
    if (!shown)
        return Result<QImage>::failure(shown.error());
    return shown.value().image;
}

void ReadingSession::setChecks(const CheckSwitches& checks)
{
    m_nextChecks = checks;
}

void ReadingSession::setForcedLetter(bool on)
{
    m_nextForcedLetter = on;
}

void ReadingSession::takeNewSettings()
{
    // With nothing pending the reader is kept; it is rebuilt only after a change.
    if (!m_nextNormalise && !m_nextChecks && !m_nextForcedLetter)
        return;
    if (m_nextForcedLetter)
        m_settings.ident.forcedLetter = *m_nextForcedLetter;
    if (m_nextNormalise) {
        m_settings.normalise = *m_nextNormalise;
        // The tools panel's mark intensity also becomes the marks' intmar.
        m_settings.marks.intmar = m_nextNormalise->markIntensity;
    }
    if (m_nextChecks) {
        m_settings.checks = *m_nextChecks;
        m_settings.ident.typeCheck = m_nextChecks->type;
    }
    // Pending values are cleared even without a reader, having already become part of m_settings.
    m_nextNormalise.reset();
    m_nextChecks.reset();
    m_nextForcedLetter.reset();
    if (!m_reader)
        return;
    // The new reader keeps the old one's ident (the type and paper taken from codes), while the
    // type check and forced letter come from the session, so switches just set are kept.
    ReadingSettings settings = m_settings;
    settings.ident = m_reader->settings().ident;
    settings.ident.typeCheck = m_settings.checks.type;
    settings.ident.forcedLetter = m_settings.ident.forcedLetter;
    m_reader = std::make_unique<SheetReader>(m_opener.readingTemplate(), settings);
    m_reader->setRoster(&m_roster);
    m_reader->setBatch(&m_numbers);
}

Result<bool> ReadingSession::processOne(int row)
{
    if (refuseWithoutImages(row))
        return Result<bool>::failure(kNoImage);
    if (refuseInactive())
        return Result<bool>::failure(QStringLiteral("projeto não ativo"));
    m_current = readRow(row);
    // An image that could not be opened has no letters to give its row.
    if (!m_current->imageError)
        (void)m_list->setStatus(row, m_current->letters);
    // A held sheet stays under review and gives false, not a failure.
    if (m_current->held) {
        m_notifier.aviso({Notice::Error, QStringLiteral("erro..."), Notice::Moment});
        return false;
    }
    // On success saveCard ends the review.
    auto saved = saveCard();
    if (!saved)
        return Result<bool>::failure(saved.error());
    m_notifier.aviso({Notice::Waiting, QStringLiteral("próximo"), Notice::Glance});
    return true;
}

BatchOutcome ReadingSession::processBatch(const std::atomic<bool>& stop,
                                          std::function<void(const BatchProgress&)> progress,
                                          std::function<void()> idle)
{
    BatchOutcome outcome;
    // With no list or no active project the outcome is empty and nothing is notified.
    if (!m_list || !active())
        return outcome;
    // Settings are taken once here; the reader is not rebuilt during the run.
    takeNewSettings();
    QList<int> rows;
    QStringList files;
    const MemTable& table = m_list->table();
    for (int row = 0; row < table.rowCount(); ++row) {
        // Only rows whose "ja" column is "n" are read; rows maps each index of files back to its
        // list row, since the callbacks receive the index.
        if (table.text(row, u"ja") == u"n") {
            rows << row;
            files << m_list->filePath(row);
        }
    }
    if (rows.isEmpty())
        return outcome;
    m_current.reset();

    BatchCallbacks callbacks;
    // The callbacks capture by reference; processaLote returns before rows and the list go out of
    // scope.
    callbacks.result = [&](int index, const QString&, const SheetReading& reading) {
        if (!reading.imageError)
            (void)m_list->setStatus(rows.at(index), reading.letters);
    };
    callbacks.save = [&](int index, const QString&, const SheetReading& reading) -> Status {
        auto kept = keepCard(rows.at(index), reading);
        return kept ? Status::success() : Status::failure(kept.error());
    };
    callbacks.progress = std::move(progress);
    callbacks.idle = std::move(idle);
    outcome = processaLote(files, *m_reader, callbacks, stop);

    // The list is saved after the run, also when it was stopped.
    if (const Status saved = m_list->save(); !saved)
        m_notifier.aviso({Notice::Error, saved.error(), Notice::Read});
    for (const QString& error : outcome.saveErrors)
        m_notifier.aviso({Notice::Error, error, Notice::ShortRead});
    m_notifier.aviso({Notice::Done, outcome.message, Notice::ShortRead});
    // A run the operator stopped leaves the rest for later; a finished one shows the first sheet
    // held, as "um" would.
    const QList<int> left = m_list->visibleRows();
    m_currentRow = left.isEmpty() ? -1 : left.first();
    if (!outcome.stopped && !left.isEmpty())
        (void)processOne(left.first());
    return outcome;
}

Result<QString> ReadingSession::saveCard()
{
    // Refuses when nothing is under review, its image failed to open, or no list is open.
    if (!m_current || m_current->imageError || !m_list) {
        m_notifier.aviso({Notice::Error, QStringLiteral("abra e verifique alguma imagem"), Notice::Glance});
        return Result<QString>::failure(QStringLiteral("abra e verifique alguma imagem"));
    }
    // An essay sheet is refused while the open template's essay flag is "n".
    if (essaySheet() && m_opener.essayFlag() == u"n") {
        const QString text = QStringLiteral("não ativou redação no projeto");
        m_notifier.mTempo(text, kAttention, Notice::Glance);
        return Result<QString>::failure(text);
    }
    auto kept = keepCard(m_currentRow, *m_current);
    if (!kept) {
        m_notifier.aviso({Notice::Error, kept.error(), Notice::ShortRead});
        return kept;
    }
    // Only a successful save ends the review; a failure leaves the sheet for another try.
    m_current.reset();
    return kept;
}

Result<QString> ReadingSession::keepCard(int row, const SheetReading& reading)
{
    if (!m_writer)
        return Result<QString>::failure(QStringLiteral("lote não aberto"));
    // The card is written first, so a failed write leaves the image with its name and the numbers
    // unchanged.
    auto card = salvaCartao(reading, moduleSheet(), *m_writer, m_numbers);
    if (!card)
        return Result<QString>::failure(card.error());
    const Identification& student = reading.student;
    // The image takes the sheet name, or the student's name when that is empty.
    return transfereImage(*m_list, row, student.sheetName.isEmpty() ? student.name : student.sheetName,
                          student.number);
}

ModuleSheet ReadingSession::moduleSheet() const
{
    // The booklet check follows the operator's booklet switch, so with it off every card gets
    // booklet 0.
    return {m_start.sheetIndex, m_start.questionCount, essaySheet(), m_settings.checks.booklet};
}

bool ReadingSession::essaySheet() const
{
    // The start can make the sheet an essay one, and so can the open template.
    return m_start.essay || (m_opener.isOpen() && m_opener.essaySheet());
}

Result<QString> ReadingSession::discard(int row)
{
    if (!m_list || row < 0 || row >= m_list->table().rowCount())
        return Result<QString>::failure(kNoImage);
    auto discarded = discardImage(*m_list, row, m_start.expectedType);
    if (!discarded) {
        m_notifier.aviso({Notice::Error, discarded.error(), Notice::ShortRead});
        return discarded;
    }
    // The review ends only when the discarded row is the current one; m_currentRow is left as it
    // was.
    if (row == m_currentRow)
        m_current.reset();
    return discarded;
}

bool ReadingSession::reviewNextHeld()
{
    // Searches after the current row; with no list or no active project next is -1 and the review
    // is cleared.
    const int next = m_list && active() ? m_list->nextHeld(m_currentRow) : -1;
    if (next < 0) {
        m_current.reset();
        return false;
    }
    return verify(next).ok();
}

// The "localiza" lookup: the name and the roster letter follow the number typed, while the error
// rows stay for the operator to settle.
Identification ReadingSession::lookUp(const QString& number)
{
    // The errors come from the sheet under review and are put back on the result with
    // errorsCleared false, so they still wait for the operator.
    const ErrorRows errors = m_current ? m_current->student.errors : ErrorRows{};
    Identification id = localizaAluno(number, errors, m_roster, m_numbers, m_settings.checks.repeated);
    id.errors = errors;
    id.errorsCleared = false;
    // Without a sheet under review the lookup is only returned.
    if (m_current) {
        m_current->number = number;
        m_current->student = id;
        applyLookup(m_current->letters, id);
        if (m_list && m_currentRow >= 0)
            (void)m_list->setStatus(m_currentRow, m_current->letters);
    }
    return id;
}

Result<bool> ReadingSession::reconcile()
{
    if (!m_list)
        return Result<bool>::failure(kNoImage);
    // A "no" answer returns false as a success, with nothing changed.
    if (!m_notifier.pergunta(QStringLiteral("atualiza imagens?")))
        return false;
    const ListBuild build = m_list->reconcile();
    if (!build.unreadable.isEmpty())
        m_notifier.aviso({Notice::Error, build.unreadable, Notice::Read});
    if (!build.saved)
        return Result<bool>::failure(build.saved.error());
    // After the rebuild the current row moves to where the filter now places it.
    m_currentRow = m_list->currentAfterFilter(m_currentRow);
    return true;
}

Result<bool> ReadingSession::clearList()
{
    if (!m_list)
        return Result<bool>::failure(kNoImage);
    if (!m_notifier.pergunta(QStringLiteral("limpar cache de imagens processadas?")))
        return false;
    // The review and row are dropped before clearing, so they stay dropped even if clearing fails.
    m_current.reset();
    m_currentRow = -1;
    if (const Status cleared = m_list->clear(); !cleared)
        return Result<bool>::failure(cleared.error());
    return true;
}

void ReadingSession::setOnlyUnprocessed(bool only)
{
    m_onlyUnprocessed = only;
    // Stored in the config even with no list, so a folder opened later starts with it.
    m_config.setFlag(Settings::general(), QStringLiteral("todas"), only);
    if (!m_list)
        return;
    m_list->setOnlyUnprocessed(only);
    // Goes through setCurrentRow, which drops the review if the filter moves the current row.
    setCurrentRow(m_list->currentAfterFilter(m_currentRow));
}

void ReadingSession::setCurrentRow(int row)
{
    // The review survives only when the row stays the same.
    if (row != m_currentRow)
        m_current.reset();
    m_currentRow = row;
}

templates::ReadingTemplate* ReadingSession::openTemplate()
{
    // Null until a template is open.
    return m_opener.isOpen() ? &m_opener.readingTemplate() : nullptr;
}

} // namespace corvela::reading
