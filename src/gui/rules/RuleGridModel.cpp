/*
 * Adapts a MemTable of rule rows to a Qt table model, mapping each grid column to one rule field.
 * Fill and text colours are worked out from the row's level and stored colour. Edits pass
 * column-specific checks before store writes them. Until setTable is given a table, the model
 * shows no rows and refuses every edit. Refused code or level edits emit refused with a notice,
 * and any write that really changes a value emits dataChanged for the whole row plus changed.
 */
#include "gui/rules/RuleGridModel.h"

#include "core/common/WinColour.h"
#include "core/memtable/MemTable.h"
#include "core/rules/ResultColumnClash.h"
#include "core/rules/RuleFields.h"

#include <QColor>

namespace corvela {

namespace rule_field = rules::rule_field;

namespace {

const QColor essayBackground(206, 0, 0);
const QColor essayText(255, 255, 0);
const QColor rootLevel(255, 255, 255);
const QColor innerLevel(0, 255, 0);
// Leaf levels alternate by sheet letter, so neighbouring sheets stand apart.
const QColor evenLeafLevel(255, 223, 0);
const QColor oddLeafLevel(255, 128, 0);

// Lightness runs from 0 to 255, so 128 splits dark from light; the white root fill (lightness 255)
// gets black text.
QColor readableOn(const QColor& background)
{
    return background.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

RuleGridModel::RuleGridModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringView RuleGridModel::field(int column)
{
    switch (column) {
    case Swatch:
        return rule_field::colour;
    case Order:
        return rule_field::order;
    case Level:
        return rule_field::level;
    case Code:
        return rule_field::code;
    case Name:
        return rule_field::name;
    case Members:
        return rule_field::members;
    case Formula:
        return rule_field::formula;
    default:
        return {};
    }
}

// The reset makes attached views drop their rows and read the new table from scratch.
void RuleGridModel::setTable(MemTable* table)
{
    beginResetModel();
    m_table = table;
    endResetModel();
}

// Used when the table was changed behind the model's back, so views re-read everything.
void RuleGridModel::refresh()
{
    beginResetModel();
    endResetModel();
}

// Returns the new row's index, which is the old row count (a table of 3 rows gets row 3), or -1
// with no table; empty values append a blank row.
int RuleGridModel::appendRow(const QVariantList& values)
{
    if (!m_table)
        return -1;
    const int row = m_table->rowCount();
    beginInsertRows({}, row, row);
    if (values.isEmpty())
        m_table->appendRow();
    else
        m_table->appendRow(values);
    endInsertRows();
    emit changed();
    return row;
}

bool RuleGridModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // Out-of-range requests are refused whole: with 4 rows, row 2 and count 3 reach 5 > 4.
    if (!m_table || parent.isValid() || count <= 0 || row < 0 || row + count > m_table->rowCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    // Each removal shifts later rows up, so the same index is removed count times.
    for (int i = 0; i < count; ++i)
        m_table->removeRow(row);
    endRemoveRows();
    emit changed();
    return true;
}

int RuleGridModel::rowCount(const QModelIndex& parent) const
{
    return m_table && !parent.isValid() ? m_table->rowCount() : 0;
}

int RuleGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RuleGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == Swatch)
        return QString();
    if (section == Order)
        return QStringLiteral("ord");
    return field(section).toString();
}

Qt::ItemFlags RuleGridModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The swatch is not editable from the view, but setData does not check flags, so code can
    // still set its colour.
    return index.column() == Swatch ? flags : flags | Qt::ItemIsEditable;
}

QVariant RuleGridModel::data(const QModelIndex& index, int role) const
{
    if (!m_table || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The swatch shows no text, only its fill; EditRole still returns the stored colour value.
        return column == Swatch ? QVariant() : m_table->value(row, field(column));
    case Qt::EditRole:
        return m_table->value(row, field(column));
    case Qt::BackgroundRole:
        return background(row, column);
    case Qt::ForegroundRole:
        return foreground(row, column);
    default:
        return {};
    }
}

QVariant RuleGridModel::background(int row, int column) const
{
    // Swatch and code cells take the row's stored colour, which win_colour converts to a QColor.
    if (column == Swatch || column == Code)
        return win_colour::toColor(m_table->integer(row, rule_field::colour));
    const QString level = m_table->text(row, rule_field::level);
    if (level == u"R")
        return essayBackground;
    // Past the essay case, only the Level column of a one-character level gets a fill.
    if (column != Level || level.size() != 1)
        return {};
    const QChar c = level.at(0);
    if (c == u'0')
        return rootLevel;
    if (c >= u'1' && c <= u'9')
        return innerLevel;
    // 'A' gives 0 and the even fill, 'B' gives 1 and the odd one; letters after 'P' get none.
    if (c >= u'A' && c <= u'P')
        return (c.unicode() - u'A') % 2 == 0 ? evenLeafLevel : oddLeafLevel;
    return {};
}

QVariant RuleGridModel::foreground(int row, int column) const
{
    if (column == Code)
        return readableOn(win_colour::toColor(m_table->integer(row, rule_field::colour)));
    // Code returned above, so the yellow essay text covers every column but the swatch.
    if (column != Swatch && m_table->text(row, rule_field::level) == u"R")
        return essayText;
    const QVariant fill = background(row, column);
    return fill.isValid() ? QVariant(readableOn(fill.value<QColor>())) : QVariant();
}

bool RuleGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_table || role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    switch (index.column()) {
    case Swatch:
        // A QColor is turned into the stored integer form; any other value is stored as given.
        return store(index, value.metaType() == QMetaType::fromType<QColor>()
                                ? QVariant(win_colour::fromColor(value.value<QColor>()))
                                : value);
    case Order: {
        const QString typed = value.toString().trimmed();
        bool number = false;
        const int order = typed.toInt(&number);
        // Blank input clears the order to null, while non-numbers are refused: " 12 " stores 12,
        // "1a" is refused.
        if (!typed.isEmpty() && !number)
            return false;
        return store(index, typed.isEmpty() ? QVariant() : QVariant(order));
    }
    case Level:
        return setLevel(index.row(), value.toString());
    case Code:
        return setCode(index.row(), rules::typedCode(value.toString()));
    default:
        return store(index, value.toString());
    }
}

bool RuleGridModel::setCode(int row, const QString& code)
{
    // Codes of every other row, trimmed, are what the new code must not clash with.
    QStringList others;
    for (int other = 0; other < m_table->rowCount(); ++other)
        if (other != row)
            others.append(m_table->text(other, rule_field::code).trimmed());
    if (const QString clash = rules::resultColumnClash(code.trimmed(), others); !clash.isEmpty()) {
        emit refused({Notice::Error, clash, Notice::Read});
        return false;
    }
    return store(index(row, Code), code);
}

bool RuleGridModel::setLevel(int row, const QString& typed)
{
    QString level = m_table->text(row, rule_field::level);
    // An empty value is a backspace, which is what the delegate sends for the Backspace key.
    const QString keys = typed.isEmpty() ? QStringLiteral("\b") : typed;
    // Keys are applied in order to the level so far; the first refusal drops the whole edit and
    // nothing is stored.
    for (const QChar key : keys) {
        const rules::LevelTyping outcome = rules::typeLevel(level, key);
        if (outcome.refusal) {
            emit refused(*outcome.refusal);
            return false;
        }
        level = outcome.level;
    }
    return store(index(row, Level), level);
}

// Writes a value, cut to the column's declared width, and reports the change when there is one.
bool RuleGridModel::store(const QModelIndex& index, const QVariant& value)
{
    const int column = m_table->fieldIndex(field(index.column()));
    const FieldDef& def = m_table->fields().at(column);
    QVariant fitted = value;
    // Text is cut to the declared size: with size 3, "ABCDE" is stored as "ABC".
    if (def.type == FieldType::Text && def.size > 0)
        fitted = value.toString().left(def.size);
    const QVariant before = m_table->value(index.row(), column);
    m_table->setValue(index.row(), column, fitted);
    // The value is read back after writing, so a write that leaves it unchanged sends no signals
    // yet still counts as accepted.
    if (m_table->value(index.row(), column) == before)
        return true;
    // The level and the colour decide how the whole row is drawn.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit changed();
    return true;
}

} // namespace corvela
