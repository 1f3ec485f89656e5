#pragma once

namespace orv {

// Qt's own warnings (an image plugin's libpng warnings, a missing runtime folder) are for
// whoever debugs the program, not for its user: from now on they are dropped unless Verbose
// or the environment variable ORV_VERBOSE is set to something other than "0" or empty.
// Critical and fatal messages always pass to the handler that was in place.
void KeepQtWarningsQuiet(bool Verbose);

// Whether ORV_VERBOSE asks for Qt's warnings.
bool VerboseFromEnvironment();

} // namespace orv
