#include "core/subjects/SubjectForm.h"

#include "core/rules/ResultColumnClash.h"
#include "core/subjects/SubjectCodes.h"

namespace corvela::subjects {

QString checkedCode(const SubjectForm& form)
{
    return (form.isSector() && form.isNew() ? form.codS : form.codM).trimmed();
}

QString formRefusal(const SubjectForm& form)
{
    const QString code = checkedCode(form);
    if (form.isNew() && code.size() != CodeLength)
        return form.isSector() ? QStringLiteral("código de setor 3 caracteres")
                               : QStringLiteral("código de matéria 3 caracteres");
    const QString refusal = codeRefusal(code);
    if (!refusal.isEmpty())
        return refusal;
    // The code a new row stores becomes a rule code; a sector stores its typed code followed by "_".
    if (form.isNew()) {
        const QString clash = rules::resultColumnClash(form.isSector() ? code + u'_' : code);
        if (!clash.isEmpty())
            return clash;
    }
    if (form.nomeCurto.trimmed().isEmpty())
        return QStringLiteral("Defina algum nome curto");
    return {};
}

} // namespace corvela::subjects
