#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QList>
#include <QString>

namespace corvela::reading {

struct StatusLetters;

// What building the list met on its way.
struct ListBuild
{
    QString unreadable; // why the list file could not be read; the list then started empty
    Status saved = Status::success();
};

// The image list `mem_imagens` of one folder: a row per image file with its status columns, kept
// between openings of the reading module in the folder's list file (sheet name + ".ima").
class ImageList
{
public:
    static QList<FieldDef> fields();
    static const QString kUnprocessedCaption;
    static const QString kAllCaption;

    // `folder` is the image folder; a missing trailing "/" is added.
    ImageList(QString folder, QString expectedType);

    const QString& folder() const { return m_folder; }
    QString listFile() const;
    QString filePath(int row) const;

    const MemTable& table() const { return m_table; }
    // For the reader's own columns; call save() afterwards to keep them.
    MemTable& table() { return m_table; }
    int rowOf(const QString& name) const;

    // Loads the list file and appends the folder's new image files, then saves.
    ListBuild getFilenames();
    // Drops the rows whose file is gone, scans the folder again and saves.
    ListBuild reconcile();
    // Empties the list and saves it: every image is new again at the next scan.
    Status clear();
    Status save() const;

    // The show-all/unprocessed switch: on, only rows not yet saved as a card are visible.
    void setOnlyUnprocessed(bool only) { m_onlyUnprocessed = only; }
    bool onlyUnprocessed() const { return m_onlyUnprocessed; }
    QString filterCaption() const;
    QList<int> visibleRows() const;
    // The row to make current after the filter changed: `current` when still visible, otherwise the
    // first visible row, -1 when none is.
    int currentAfterFilter(int current) const;
    QString countText() const;
    // The next row held for review after `row`, from the top when none follows: read (it has its
    // status letters) and not yet saved. -1 when none is left.
    int nextHeld(int row) const;

    Status setStatus(int row, const StatusLetters& letters);

private:
    void appendNewFiles();

    QString m_folder;
    QString m_expectedType;
    MemTable m_table;
    bool m_onlyUnprocessed = true;
};

} // namespace corvela::reading
