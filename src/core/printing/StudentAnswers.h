#pragma once

#include "core/report/ReportData.h"

namespace corvela::printing {

// The report's answers for a print whose variables and pictures depend on the student printed: the
// report says which row of the students' table it is on, and the print answers for that row. The
// callbacks refer to `print`, which must outlive the preparation.
template <class Print> report::ReportCallbacks studentAnswers(Print& print)
{
    report::ReportCallbacks answers;
    answers.value = [&print](const QString& name) { return print.value(name); };
    answers.picture = [&print](const QString& objectName) { return print.picture(objectName); };
    answers.rowChanged = [&print](const QString& source, int row) {
        if (source.compare(Print::studentSource(), Qt::CaseInsensitive) == 0)
            print.setStudent(row);
    };
    return answers;
}

} // namespace corvela::printing
