#pragma once

#include "core/reading/identify/Identification.h"
#include "core/reading/identify/NumberDecision.h"
#include "core/reading/identify/QrPayload.h"
#include "core/reading/identify/RosterByNumber.h"
#include "core/reading/marks/MarkWalk.h"
#include "core/reading/normalise/Normaliser.h"
#include "core/reading/pipeline/ReadingSettings.h"
#include "core/templates/ReadingTemplate.h"

#include <QByteArray>
#include <QStringList>

namespace corvela::reading {

// Everything learnt from one sheet image: the normalised image and its corners, the QR code and
// what it says, the marks, who the sheet belongs to, the image row's letters, and whether the sheet
// is held for review (and why).
struct SheetReading
{
    bool imageError = false;
    QString message; // why the image could not be read
    NormalisedSheet sheet;
    PegaQrResult qr;
    NumberDecision numberDecision;
    MarkResult marks;
    QString number; // from the QR code or the number marks
    Identification student;
    StatusLetters letters;
    bool held = false;
    QStringList reasons; // the checks that hold the sheet, in the words of the review panel
    double marksMs = 0;
    double identifyMs = 0;
    double totalMs = 0;
};

// One image decoded and normalised, not yet read: what can be done away from the reading thread.
// It keeps the file and the corners it was opened with, so that it can be opened again should
// the corners carried from the sheets before it turn out different.
struct OpenedImage
{
    QByteArray file;
    OpenMode mode = OpenMode::Processa;
    Corners start;
    bool ok = false;
    QString message; // why the image could not be opened
    NormalisedSheet sheet;
    double openMs = 0;
};

// Reads sheet images with one template, as the reading module does for the images of a folder:
// corners and the expected type and paper carry over from one image to the next.
class SheetReader
{
public:
    SheetReader(templates::ReadingTemplate tpl, ReadingSettings settings);

    // The roster and the batch's numbers; without them no number is known and none is repeated.
    void setRoster(const RosterByNumber* roster) { m_roster = roster; }
    void setBatch(const BatchNumbers* batch) { m_batch = batch; }

    // open() then readOpened() with the corners carried from the last sheet.
    SheetReading read(const QByteArray& file, OpenMode mode = OpenMode::Processa);

    // Decodes and normalises one image starting from the given corners. It touches nothing the
    // reader carries, so it may run on other threads while readOpened() goes on.
    OpenedImage open(const QByteArray& file, OpenMode mode, const Corners& start) const;
    // Reads an opened image in list order: code, marks and identification, and carries the
    // corners and the expected type and paper on to the next image. An image opened from other
    // corners than those now carried is opened again when its outcome depended on them.
    SheetReading readOpened(OpenedImage opened);

    // The corners of the last sheet that made one, where the next image's search starts.
    const Corners& carriedCorners() const { return m_corners; }

    const ReadingSettings& settings() const { return m_settings; }
    // The operator's adjustments for the next reading; never while a batch opens images ahead.
    void setMarkSettings(const MarkSettings& marks) { m_settings.marks = marks; }

private:
    // The first readable code sets what was not given: the sheet type and the paper expected.
    void adoptExpected(const QrPayload& payload);

    templates::ReadingTemplate m_template;
    ReadingSettings m_settings;
    QSize m_size;
    bool m_hasBooklet = false;
    Corners m_corners;
    const RosterByNumber* m_roster = nullptr;
    const BatchNumbers* m_batch = nullptr;
};

} // namespace corvela::reading
