#pragma once

#include <QString>

#include <array>

namespace corvela::data {

// The databases the system talks to. Main is the installation's own server ("Kelum"), Data and
// Group belong to the client, the other three are optional services of the client.
enum class Role
{
    Main,
    Data,
    Group,
    Common,
    Enrolment,
    Web
};

inline constexpr std::array<Role, 6> allRoles{Role::Main,   Role::Data,      Role::Group,
                                              Role::Common, Role::Enrolment, Role::Web};

inline constexpr int roleIndex(Role role)
{
    return static_cast<int>(role);
}

enum class Provider
{
    MySql,
    SqlServer
};

// The Qt connection name of a role; every part of the program reaches the role through it.
QString connectionName(Role role);

} // namespace corvela::data
