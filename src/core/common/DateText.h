#pragma once

#include <QDate>
#include <QString>

namespace corvela {

// Parts of a date as text: "ano" yyyy, "mes" mm, "dia" dd, "amd" yyyymmdd, "full" dd/mm/yyyy; the
// kind is read without regard to case and any other kind gives "---".
QString pegaData(const QString& kind, const QDate& date = QDate::currentDate());

} // namespace corvela
