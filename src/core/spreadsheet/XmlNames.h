#pragma once

#include <QString>

#include <pugixml.hpp>
#include <vector>

namespace corvela::spreadsheet {

// Office XML may put any namespace prefix on its elements and attributes ("x:row", "r:id"), so the
// readers match names by their local part only.

bool hasLocalName(const char* qualified, const char* local);

pugi::xml_node child(const pugi::xml_node& parent, const char* local);
std::vector<pugi::xml_node> children(const pugi::xml_node& parent, const char* local);
pugi::xml_attribute attribute(const pugi::xml_node& node, const char* local);

// The text of a string item (<si>, <is>): its plain <t> and the <t> of every rich-text run, without
// the phonetic hints, with the _xHHHH_ escapes decoded.
QString stringItemText(const pugi::xml_node& item);

} // namespace corvela::spreadsheet
