/*
 * Decides which cell styles of an .xlsx styles part show dates. It gives one flag per cellXfs
 * entry, in order, so a cell's style index can find its flag. Custom number formats are judged by
 * scanning their format code, and other ids by whether they fall in the built-in date range.
 */
#include "core/spreadsheet/XlsxDateStyles.h"

#include "core/spreadsheet/XmlNames.h"

#include <QHash>

namespace corvela::spreadsheet {

bool isDateFormatCode(const QString& code)
{
    // The scan skips quoted literals, bracketed sections and escaped characters, and it stops at
    // the first ';'.
    bool day = false, month = false, year = false, hourOrSecond = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u'"') {
            // An unclosed quote or bracket makes indexOf give -1, and the check below ends the
            // scan.
            i = code.indexOf(u'"', i + 1);
        } else if (c == u'[') {
            i = code.indexOf(u']', i + 1);
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is
        } else if (c == u';') {
            break; // the first section decides
        } else {
            day |= c == u'd';
            month |= c == u'm';
            year |= c == u'y';
            hourOrSecond |= c == u'h' || c == u's';
        }
        if (i < 0)
            break;
    }
    // A lone 'm' can mean month or minute: "mmm" counts as a date, but "mm:ss" and "h:mm" do not,
    // while "d/m/yyyy" does.
    return day || year || (month && !hourOrSecond);
}

std::vector<bool> dateStyles(const QByteArray& stylesXml)
{
    pugi::xml_document doc;
    // A styles part that will not parse gives an empty list.
    if (!doc.load_buffer(stylesXml.constData(), size_t(stylesXml.size())))
        return {};
    const pugi::xml_node root = doc.document_element();

    QHash<unsigned, bool> customIsDate;
    // QHash::insert replaces, so a repeated numFmtId keeps its last definition.
    for (const pugi::xml_node format : children(child(root, "numFmts"), "numFmt"))
        customIsDate.insert(attribute(format, "numFmtId").as_uint(),
                            isDateFormatCode(QString::fromUtf8(attribute(format, "formatCode").value())));

    std::vector<bool> result;
    for (const pugi::xml_node xf : children(child(root, "cellXfs"), "xf")) {
        const unsigned id = attribute(xf, "numFmtId").as_uint();
        // The built-in formats 14 to 22 are the dates and times every spreadsheet knows.
        const bool builtInDate = id >= 14 && id <= 22;
        // A custom definition wins over the built-in range, so a redefined id 14 follows its own
        // code.
        result.push_back(customIsDate.contains(id) ? customIsDate.value(id) : builtInDate);
    }
    return result;
}

} // namespace corvela::spreadsheet
