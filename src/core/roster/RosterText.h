#pragma once

#include <QString>

namespace corvela::roster {

// What the operator types reaches the roster with every apostrophe made an acute accent, so no stored
// value holds a quote: "O'Neil" is kept as "O´Neil", and searching for it finds it.
QString withoutQuotes(QString text);

// A column name from the server, quoted for the statements that name it.
QString quotedColumn(const QString& name);

} // namespace corvela::roster
