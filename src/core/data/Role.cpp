/*
 * Maps each role to the fixed Qt connection name it is registered under; a value outside the enum
 * falls through to an empty name.
 */
#include "core/data/Role.h"

namespace corvela::data {

QString connectionName(Role role)
{
    switch (role) {
    case Role::Main:
        return QStringLiteral("coneKelum");
    case Role::Data:
        return QStringLiteral("coneDados");
    case Role::Group:
        return QStringLiteral("coneGrupo");
    case Role::Common:
        return QStringLiteral("coneComum");
    case Role::Enrolment:
        return QStringLiteral("ConeMatri");
    case Role::Web:
        return QStringLiteral("ConeBoleW");
    }
    return {};
}

} // namespace corvela::data
