#pragma once

namespace corvela {

// Result files, scans, rosters and client folders hold students' names and grades: the programs call
// this once at start so that every file and folder they create is the owner's alone, from its first
// byte, whatever the session's own mask would allow.
void keepFilesPrivate();

} // namespace corvela
