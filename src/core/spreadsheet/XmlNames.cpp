/*
 * Helpers that search pugixml trees for elements and attributes by local name, ignoring any
 * namespace prefix. stringItemText joins the text of a string item and decodes its _xHHHH_
 * escapes. child, children and attribute all match through hasLocalName, and only element nodes
 * count as children.
 */
#include "core/spreadsheet/XmlNames.h"

#include <cstring>

namespace corvela::spreadsheet {

namespace {

// "_x000D_" and its kin stand for characters XML cannot carry; "_x005F_" escapes the underscore.
QString decodeEscapes(const QString& text)
{
    // Text without "_x" cannot hold an escape and is returned untouched.
    if (!text.contains(QLatin1StringView("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, "_x" plus four hex digits plus "_". For "_x000D_" the
        // code is 0x000D, and i moves to the closing underscore before the loop's ++i. Anything
        // not hex is kept as literal text.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                i += 6;
                continue;
            }
        }
        out.append(text.at(i));
    }
    return out;
}

} // namespace

bool hasLocalName(const char* qualified, const char* local)
{
    // Only the part after the first colon is compared: "x:row" matches "row", while a name without
    // a colon is compared whole.
    const char* colon = std::strchr(qualified, ':');
    return std::strcmp(colon ? colon + 1 : qualified, local) == 0;
}

pugi::xml_node child(const pugi::xml_node& parent, const char* local)
{
    for (const pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element && hasLocalName(node.name(), local))
            return node;
    return {};
}

std::vector<pugi::xml_node> children(const pugi::xml_node& parent, const char* local)
{
    std::vector<pugi::xml_node> found;
    for (const pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element && hasLocalName(node.name(), local))
            found.push_back(node);
    return found;
}

pugi::xml_attribute attribute(const pugi::xml_node& node, const char* local)
{
    for (const pugi::xml_attribute a : node.attributes())
        if (hasLocalName(a.name(), local))
            return a;
    return {};
}

QString stringItemText(const pugi::xml_node& item)
{
    QString text;
    // Only direct <t> children and the <t> of <r> runs are joined; other elements, such as the
    // phonetic runs, are skipped.
    for (const pugi::xml_node part : item.children()) {
        if (part.type() != pugi::node_element)
            continue;
        if (hasLocalName(part.name(), "t"))
            text += QString::fromUtf8(part.child_value());
        else if (hasLocalName(part.name(), "r"))
            text += QString::fromUtf8(child(part, "t").child_value());
    }
    // Escapes are decoded after joining, so an escape split across two runs is decoded as well.
    return decodeEscapes(text);
}

} // namespace corvela::spreadsheet
