#pragma once

#include "core/batch/BatchLayout.h"
#include "core/batch/BatchLink.h"
#include "core/codecs/TimeStamp.h"
#include "core/common/Result.h"

#include <QChar>
#include <QString>

namespace corvela::batch {

// One sheet of one student, as the reading module or manual entry hands it over.
struct CardEntry
{
    QString na;
    QString ngi;
    QString fr;
    QString gr;
    QString sl;
    int sheet = 0; // position 1..10
    QChar booklet = u'0';
    int questionCount = 0;
    // The answers, one character a question; for the essay sheet, the essay data.
    QString answers;
    bool essay = false;
    // Manual entry marks its cards and brings the roster's ngi; the reading module keeps the card's.
    bool manual = false;
};

struct SavedCard
{
    int id = 0;
    QString nfi;
    bool created = false;
};

// Saves sheets into the cards of a batch table: a student's first sheet makes the card, every
// later sheet is merged into it, leaving the other sheets' answers as they were.
class CardWriter
{
public:
    CardWriter(BatchLink link, BatchLayout layout, stamp::DistinctGenerator stamps = {});

    Result<SavedCard> gravaCartao(const CardEntry& entry);

private:
    Result<SavedCard> merge(const QString& table, const CardEntry& entry);
    Result<bool> lock(const QString& table, const QString& na);
    void unlock(const QString& table, const QString& na);

    BatchLink m_link;
    BatchLayout m_layout;
    stamp::DistinctGenerator m_stamps;
};

} // namespace corvela::batch
