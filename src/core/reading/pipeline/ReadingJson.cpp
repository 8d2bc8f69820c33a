/*
 * Turns a SheetReading into the JSON object the technicians' tool prints. readingJson gathers the
 * error rows, corners, image sizes, status letters, QR flags and step timings into nested objects,
 * and with grains set it adds grainsJson's list of tested slots. The helpers write each point as
 * an [x, y] array and each tested mark slot as one object.
 */
#include "core/reading/pipeline/ReadingJson.h"

#include <QJsonArray>

namespace corvela::reading {

namespace {

QJsonArray point(QPoint p)
{
    return QJsonArray{p.x(), p.y()};
}

QJsonObject slotJson(const QString& item, const MarkSlot& slot)
{
    QJsonArray darkness;
    for (int d : slot.darkness)
        darkness.append(d);
    // Each slot records its label and character, the count and paper value it was judged with,
    // every darkness sampled, and whether it was doubtful.
    return QJsonObject{{"item", item},         {"char", QString(slot.character)},
                       {"count", slot.count},  {"paper", slot.paper},
                       {"darkness", darkness}, {"doubtful", slot.doubtful}};
}

QJsonArray grainsJson(const MarkResult& marks)
{
    QJsonArray out;
    // Slots with no darkness sampled are skipped but keep their place in the numbering, since
    // labels are the letter plus the 1-based index: if the first digit slot is empty, the second
    // still appears as "N2".
    const auto add = [&out](const QString& letter, const QList<MarkSlot>& group) {
        for (int i = 0; i < group.size(); ++i)
            if (!group.at(i).darkness.isEmpty())
                out.append(slotJson(letter + QString::number(i + 1), group.at(i)));
    };
    // The booklet slot comes first as "T1", followed by digits, questions and points rows in that
    // order.
    if (!marks.bookletSlot.darkness.isEmpty())
        out.append(slotJson(QStringLiteral("T1"), marks.bookletSlot));
    add(QStringLiteral("N"), marks.digits);
    add(QStringLiteral("Q"), marks.questions);
    add(QStringLiteral("P"), marks.pointsRows);
    return out;
}

} // namespace

QJsonObject readingJson(const SheetReading& r, bool grains)
{
    const NormalisedSheet& s = r.sheet;
    QJsonArray errors;
    for (const ErrorRow& e : r.marks.errors)
        errors.append(QJsonObject{{"id", e.id}, {"item", e.item}, {"ordem", e.ordem}, {"m", e.m}});
    QJsonArray found;
    // One boolean per corner, in the order cornerFound holds them.
    for (bool f : s.cornerFound)
        found.append(f);
    // qrError is set when either the QR result or the number decision reports a QR fault, the same
    // pairing SheetReader uses when it decides whether to hold a sheet.
    QJsonObject json{
        {"imageError", r.imageError},
        {"held", r.held},
        {"reasons", QJsonArray::fromStringList(r.reasons)},
        {"payload", QJsonArray::fromStringList(s.qr.lines)},
        {"number", r.number},
        {"booklet", r.marks.booklet},
        {"answers", r.marks.answers},
        {"points", r.marks.points},
        {"errors", errors},
        {"corners", QJsonObject{{"t1", point(s.corners.t1)},
                                {"t2", point(s.corners.t2)},
                                {"b1", point(s.corners.b1)},
                                {"b2", point(s.corners.b2)},
                                {"found", found},
                                {"squares", s.squares},
                                {"warpOk", s.warp.ok},
                                {"warpReason", s.warp.reason}}},
        {"rotation", s.rotationCaption},
        {"image", QJsonObject{{"original", point(QPoint(s.original.width(), s.original.height()))},
                              {"loaded", point(QPoint(s.loaded.width(), s.loaded.height()))}}},
        {"status", QJsonObject{{"ok", r.letters.ok},
                               {"okn", r.letters.okn},
                               {"okc", r.letters.okc},
                               {"okr", r.letters.okr},
                               {"oko", r.letters.oko},
                               {"numero", r.letters.numero}}},
        {"qr", QJsonObject{{"type", r.qr.readType},
                           {"paper", r.qr.paper},
                           {"qrError", r.qr.qrError || r.numberDecision.qrError},
                           {"sizeError", r.qr.sizeError},
                           {"typeError", r.qr.typeError}}},
        {"ms", QJsonObject{{"decode", s.decodeMs},
                           {"scale", s.scaleMs},
                           {"qr", s.qrMs},
                           {"adjust", s.adjustMs},
                           {"corners", s.cornersMs},
                           {"warp", s.warpMs},
                           {"marks", r.marksMs},
                           {"identify", r.identifyMs},
                           {"total", r.totalMs}}},
    };
    // The message key is only written for an image that failed to read; otherwise it is absent
    // rather than empty.
    if (r.imageError)
        json.insert("message", r.message);
    if (grains)
        json.insert("grains", grainsJson(r.marks));
    return json;
}

} // namespace corvela::reading
