#pragma once

#include "core/batch/CardWriter.h"
#include "core/common/Result.h"
#include "core/reading/TemplateOpener.h"
#include "core/reading/identify/RosterByNumber.h"
#include "core/reading/pipeline/ReadingSettings.h"
#include "core/reading/pipeline/SheetReader.h"
#include "core/reading/queue/ImageList.h"
#include "core/reading/run/BatchRun.h"
#include "core/reading/run/CardSave.h"
#include "core/reading/session/ModuleStart.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace corvela {
class InstallationContext;
class Notifier;
class Settings;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::reading {

// The reading module without its window: the folder of images and its list, the project activated
// by a sheet's QR code, and the three ways of reading (check one, process one, process the list),
// with the sheet under review until it is saved, thrown away or another image is read.
class ReadingSession
{
public:
    ReadingSession(const InstallationContext& installation, ModuleStart start);
    ~ReadingSession();

    // The module's start: the operator's switches, the batch's numbers and the roster.
    Status start();

    // Opens the folder with the image the operator chose: the list of its images and the project,
    // activated by that image's QR code.
    Status openFolder(const QString& folder, const QString& file);
    bool active() const { return m_reader != nullptr; }

    // Reads the image of a list row without saving anything; the sheet stays for review.
    Result<SheetReading> verify(int row);
    // Reads the image of a list row and saves its card when nothing holds it; true when saved.
    Result<bool> processOne(int row);
    // Reads every row not yet saved, saving the sheets nothing holds, until the list ends or the
    // stop flag is seen after an image. The first sheet left is then read for review.
    BatchOutcome processBatch(const std::atomic<bool>& stop,
                              std::function<void(const BatchProgress&)> progress = {},
                              std::function<void()> idle = {});
    // Reads a phone image in the cloud mode without saving it; the sheet stays for review. Without
    // an active project it gives the failure for the screen to show.
    Result<SheetReading> testImage(const QByteArray& jpeg);
    // The review's offsets and reference switch, used from the next reading on.
    void setAdjustments(const MarkSettings& adjusted);
    // The tools panel's values and the checks panel's switches, taken at the next reading; a batch
    // under way finishes with those it started with.
    void setNormalise(const NormaliseSettings& normalise);
    // A row's image as loaded and prepared, before the corners and the warp: what the corner views
    // are measured on.
    Result<QImage> preparedImage(int row) const;
    void setChecks(const CheckSwitches& checks);
    // "força folha": the sheet letter is added to the type each code carries.
    void setForcedLetter(bool on);
    // Saves the sheet under review as it now stands; returns the image's new name.
    Result<QString> saveCard();
    // Throws the image of a row away; returns its new name.
    Result<QString> discard(int row);
    // The review goes on after a sheet was saved or thrown away: the next sheet held after the
    // current row is read again, for review only. False when none is left; nothing is then under
    // review.
    bool reviewNextHeld();
    // The roster lookup of a typed number; the sheet under review takes the student found.
    Identification lookUp(const QString& number);
    // Each asks the operator first; false when the answer was no.
    Result<bool> reconcile();
    Result<bool> clearList();
    void setOnlyUnprocessed(bool only);
    bool onlyUnprocessed() const { return m_onlyUnprocessed; }
    // "proximo auto": after a clean card saved by processOne the next image follows.
    bool nextAutomatically() const { return m_nextAutomatically; }

    // The sheet under review, edited in place by the review panel; null when there is none.
    SheetReading* current() { return m_current ? &*m_current : nullptr; }
    void clearCurrent() { m_current.reset(); }
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    templates::ReadingTemplate* openTemplate();
    MarkSettings markSettings() const { return m_settings.marks; }
    const ReadingSettings& readingSettings() const { return m_settings; }
    const ImageList* list() const { return m_list.get(); }
    const ModuleStart& moduleStart() const { return m_start; }
    QString templateRef() const { return m_opener.isOpen() ? m_opener.openRef() : QString(); }
    // Whether the booklet row is read: the open template has one and the project uses booklets.
    bool readsBooklets() const
    {
        return m_opener.isOpen() && m_opener.hasBookletRegion() && m_start.booklets;
    }

private:
    Status activate(const QString& path);
    bool refuseWithoutImages(int row);
    bool refuseInactive();
    // Moves the values set since the last reading into the settings and rebuilds the reader with
    // them, keeping the sheet type and paper it has taken from the codes read.
    void takeNewSettings();
    SheetReading readRow(int row);
    // Writes the card of a read sheet and gives its image the student's name.
    Result<QString> keepCard(int row, const SheetReading& reading);
    ModuleSheet moduleSheet() const;
    bool essaySheet() const;

    data::DataModule& m_module;
    Settings& m_config;
    Notifier& m_notifier;
    ModuleStart m_start;
    ReadingSettings m_settings;
    TemplateOpener m_opener;
    RosterByNumber m_roster;
    BatchNumbers m_numbers;
    std::unique_ptr<batch::CardWriter> m_writer;
    std::unique_ptr<ImageList> m_list;
    std::unique_ptr<SheetReader> m_reader;
    std::optional<SheetReading> m_current;
    std::optional<NormaliseSettings> m_nextNormalise;
    std::optional<CheckSwitches> m_nextChecks;
    std::optional<bool> m_nextForcedLetter;
    int m_currentRow = -1;
    bool m_onlyUnprocessed = true;
    bool m_nextAutomatically = false;
};

} // namespace corvela::reading
