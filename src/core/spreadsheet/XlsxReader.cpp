/*
 * Reads the first worksheet of an .xlsx file into a SheetData, turning every cell into text.
 * readXlsx runs a fixed chain of steps. It reads the file bytes and opens the zip package. It then
 * reads the workbook part, found through the package relationships, which names the first sheet,
 * the shared strings part, the styles part and the 1904 flag. Next it loads the shared strings,
 * the date styles and finally the sheet cells. Each cell is converted by cellText with the strings
 * and styles gathered in a CellContext. Any failing step ends the read with its own message, and
 * merged ranges are cleared once all cells are placed.
 */
#include "core/spreadsheet/XlsxReader.h"

#include "core/spreadsheet/CellText.h"
#include "core/spreadsheet/FileBytes.h"
#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/XlsxDateStyles.h"
#include "core/spreadsheet/XlsxPackage.h"
#include "core/spreadsheet/XmlNames.h"

#include <optional>

namespace corvela::spreadsheet {

namespace {

// The largest sheet a spreadsheet program makes; anything beyond is a damaged reference.
constexpr int maxRows = 1048576;
// 16384 columns end at column "XFD".
constexpr int maxColumns = 16384;

using Sheet = Result<SheetData>;

// A field left at -1 means that part was absent from the reference.
struct CellRef
{
    int row = -1; // from 0
    int column = -1;
};

// "BC12" as zero-based column and row; either part may be missing ("BC", "12"), leaving it -1.
CellRef parseRef(const char* text)
{
    CellRef ref;
    int column = 0;
    const char* p = text;
    // The bound is checked before each multiplication, so a long run of letters stops before int
    // can overflow, and the oversized value then fails inSheet. For "BC12", B gives 2, then 2*26+3
    // = 55, so the column is 54; "12" gives row 11.
    for (; *p >= 'A' && *p <= 'Z' && column <= maxColumns; ++p)
        column = column * 26 + (*p - 'A' + 1);
    if (p != text)
        ref.column = column - 1;
    int row = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9' && row <= maxRows; ++p)
        row = row * 10 + (*p - '0');
    if (p != digits)
        ref.row = row - 1;
    return ref;
}

bool inSheet(int row, int column)
{
    return row >= 0 && row < maxRows && column >= 0 && column < maxColumns;
}

struct Workbook
{
    QString sheetPart;
    QString sharedStringsPart;
    QString stylesPart;
    bool from1904 = false;
};

// Only the last segment of the type URI is compared, so any URI ending in "/styles" counts as
// styles, whatever its base.
bool hasType(const XlsxPackage::Relationship& r, QLatin1StringView kind)
{
    return r.type.endsWith(u'/' + QString(kind));
}

Result<QString> workbookPart(const XlsxPackage& package)
{
    const auto rels = package.relationships(QString());
    if (!rels)
        return Result<QString>::failure(rels.error());
    for (const auto& r : rels.value())
        if (hasType(r, QLatin1StringView("officeDocument")))
            return r.target;
    // With no officeDocument relationship the usual location is tried; a root relationship part
    // that cannot be read still fails.
    return QStringLiteral("xl/workbook.xml");
}

Result<Workbook> readWorkbook(const XlsxPackage& package)
{
    using R = Result<Workbook>;
    const Result<QString> part = workbookPart(package);
    if (!part)
        return R::failure(part.error());
    const Result<QByteArray> xml = package.part(part.value());
    if (!xml)
        return R::failure(xml.error());
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.value().constData(), size_t(xml.value().size())))
        return R::failure(XlsxPackage::damaged());
    const pugi::xml_node root = doc.document_element();

    Workbook book;
    const QLatin1StringView date1904(attribute(child(root, "workbookPr"), "date1904").value());
    // Any other value, including a missing attribute, means the 1900 date system.
    book.from1904 = date1904 == QLatin1StringView("1") || date1904 == QLatin1StringView("true");
    const pugi::xml_node first = child(child(root, "sheets"), "sheet");
    if (!first)
        return R::failure(QStringLiteral("a planilha não tem nenhuma folha"));
    // attribute() matches by local name, so this reads the sheet's "r:id" (not its "sheetId"),
    // which is looked up among the workbook's relationships below.
    const QString sheetId = QString::fromUtf8(attribute(first, "id").value());

    const auto rels = package.relationships(part.value());
    if (!rels)
        return R::failure(rels.error());
    // The relationship with the sheet's id is taken as the sheet whatever its type. If several
    // shared-strings or styles relationships appear, the last one wins.
    for (const auto& r : rels.value()) {
        if (r.id == sheetId)
            book.sheetPart = r.target;
        else if (hasType(r, QLatin1StringView("sharedStrings")))
            book.sharedStringsPart = r.target;
        else if (hasType(r, QLatin1StringView("styles")))
            book.stylesPart = r.target;
    }
    // No relationship carried the first sheet's id.
    if (book.sheetPart.isEmpty())
        return R::failure(XlsxPackage::damaged());
    return book;
}

Result<QStringList> readSharedStrings(const XlsxPackage& package, const QString& partName)
{
    using R = Result<QStringList>;
    // Without a shared-strings part the list is empty, so any cell of type "s" later fails in
    // cellText.
    if (partName.isEmpty())
        return QStringList();
    const Result<QByteArray> xml = package.part(partName);
    if (!xml)
        return R::failure(xml.error());
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps a text node that is only whitespace, so a string of one space
    // stays a space instead of becoming empty.
    if (!doc.load_buffer(xml.value().constData(), size_t(xml.value().size()),
                         pugi::parse_default | pugi::parse_ws_pcdata_single))
        return R::failure(XlsxPackage::damaged());
    QStringList strings;
    // A sheet may share one string among many cells, but never has more strings than cells.
    SheetBudget budget;
    for (const pugi::xml_node item : children(doc.document_element(), "si")) {
        // The count check runs before each append; each kept string is also offered to the budget,
        // which can end the read with its own error.
        if (strings.size() >= kMaxSheetCells)
            return R::failure(QStringLiteral("planilha grande demais para um cadastro: mais de %1 textos")
                                  .arg(kMaxSheetCells));
        strings.append(stringItemText(item));
        if (Status kept = budget.keep(strings.constLast()); !kept)
            return R::failure(kept.error());
    }
    return strings;
}

struct CellContext
{
    const QStringList& sharedStrings;
    const std::vector<bool>& dateStyles;
    bool from1904;
};

// The text of one <c>, or nothing when it points at a shared string that does not exist.
std::optional<QString> cellText(const pugi::xml_node& cell, const CellContext& context)
{
    // A missing "t" gives an empty view, which falls through to the number path below.
    const QLatin1StringView type(attribute(cell, "t").value());
    const char* raw = child(cell, "v").child_value();
    if (type == QLatin1StringView("s")) {
        bool ok = false;
        const qsizetype index = QByteArrayView(raw).trimmed().toLongLong(&ok);
        // A non-numeric, negative or out-of-range index yields nullopt, which readCells reports as
        // a damaged file.
        if (!ok || index < 0 || index >= context.sharedStrings.size())
            return std::nullopt;
        return context.sharedStrings.at(index);
    }
    if (type == QLatin1StringView("inlineStr"))
        return stringItemText(child(cell, "is"));
    if (type == QLatin1StringView("d"))
        return isoDateText(QString::fromUtf8(raw));
    // Formula strings, booleans and error codes are returned exactly as stored in <v>.
    if (type == QLatin1StringView("str") || type == QLatin1StringView("b") || type == QLatin1StringView("e"))
        return QString::fromUtf8(raw);

    bool ok = false;
    const double value = QByteArrayView(raw).trimmed().toDouble(&ok);
    // A value that does not parse as a number is kept as written.
    if (!ok)
        return QString::fromUtf8(raw);
    // A missing "s" reads as 0. A style index beyond the styles vector is treated as not a date.
    const unsigned style = attribute(cell, "s").as_uint();
    if (style < context.dateStyles.size() && context.dateStyles[style]) {
        const QDate date = serialDate(value, context.from1904);
        // A serial that gives no valid date falls back to plain number text.
        if (date.isValid())
            return dateText(date);
    }
    return numberText(value);
}

Status readCells(const pugi::xml_node& sheetData, const CellContext& context, SheetData& sheet)
{
    SheetBudget budget;
    // Starting at -1 makes a first <row> without "r" row 0. Each later row without "r" follows the
    // previous one, so after r="5" (row 4) comes row 5.
    int row = -1;
    for (const pugi::xml_node rowNode : children(sheetData, "row")) {
        const pugi::xml_attribute r = attribute(rowNode, "r");
        row = r ? r.as_int() - 1 : row + 1;
        int column = -1;
        for (const pugi::xml_node cell : children(rowNode, "c")) {
            const pugi::xml_attribute ref = attribute(cell, "r");
            // Only the column of a cell reference is used; the row comes from <row>. A cell
            // without "r" follows the previous cell: after "C7" (column 2) comes column 3. A
            // reference with no letters gives -1 and fails inSheet.
            column = ref ? parseRef(ref.value()).column : column + 1;
            // A row attribute that is not a number reads as 0, giving row -1, which is refused
            // here as well.
            if (!inSheet(row, column))
                return Status::failure(XlsxPackage::damaged());
            const std::optional<QString> text = cellText(cell, context);
            if (!text)
                return Status::failure(XlsxPackage::damaged());
            if (Status placed = budget.place(sheet, row, column, *text); !placed)
                return placed;
        }
    }
    return Status::success();
}

// Spreadsheet programs keep only the top-left value of a merged range; a value left in another
// cell of the range is not shown, so it is not read either.
void clearMergedCells(const pugi::xml_node& root, SheetData& sheet)
{
    // For "A1:C3", from is (0,0) and to is (2,2). A reference without a colon names a single cell
    // and is skipped.
    for (const pugi::xml_node merge : children(child(root, "mergeCells"), "mergeCell")) {
        const QByteArray range(attribute(merge, "ref").value());
        const qsizetype colon = range.indexOf(':');
        if (colon < 0)
            continue;
        const CellRef from = parseRef(range.left(colon).constData());
        const CellRef to = parseRef(range.mid(colon + 1).constData());
        if (!inSheet(from.row, from.column) || !inSheet(to.row, to.column))
            continue;
        // The walk runs bottom-up and right to left, clamped to the rows and columns that exist,
        // and empties every cell but the top-left one. On a two-row sheet, "A1:C3" visits rows 1
        // and 0 only.
        for (int row = qMin(to.row, int(sheet.rows.size()) - 1); row >= from.row; --row) {
            if (row >= sheet.rows.size())
                continue; // clearing may have dropped the empty rows at the end
            const int last = qMin(to.column, int(sheet.rows.at(row).size()) - 1);
            for (int column = last; column >= from.column; --column)
                if (row != from.row || column != from.column)
                    sheet.setCell(row, column, QString());
        }
    }
}

} // namespace

Result<SheetData> readXlsx(const QString& path)
{
    const Result<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return Sheet::failure(bytes.error());
    const Result<XlsxPackage> package = XlsxPackage::open(bytes.value());
    if (!package)
        return Sheet::failure(package.error());
    const Result<Workbook> book = readWorkbook(package.value());
    if (!book)
        return Sheet::failure(book.error());

    const Result<QStringList> strings = readSharedStrings(package.value(), book.value().sharedStringsPart);
    if (!strings)
        return Sheet::failure(strings.error());
    // With no styles part the vector stays empty, so no number is read as a date; dateStyles
    // likewise yields an empty vector for a part it cannot read.
    std::vector<bool> styles;
    if (!book.value().stylesPart.isEmpty()) {
        const Result<QByteArray> xml = package.value().part(book.value().stylesPart);
        if (!xml)
            return Sheet::failure(xml.error());
        styles = dateStyles(xml.value());
    }

    const Result<QByteArray> xml = package.value().part(book.value().sheetPart);
    if (!xml)
        return Sheet::failure(xml.error());
    pugi::xml_document doc;
    // As with shared strings, a whitespace-only inline value is kept.
    if (!doc.load_buffer(xml.value().constData(), size_t(xml.value().size()),
                         pugi::parse_default | pugi::parse_ws_pcdata_single))
        return Sheet::failure(XlsxPackage::damaged());
    const pugi::xml_node root = doc.document_element();

    SheetData sheet;
    // The context holds references to strings and styles, which stay alive until readCells
    // returns.
    const Status cells =
        readCells(child(root, "sheetData"), {strings.value(), styles, book.value().from1904}, sheet);
    if (!cells)
        return Sheet::failure(cells.error());
    clearMergedCells(root, sheet);
    return sheet;
}

} // namespace corvela::spreadsheet
