#pragma once

#include <QString>

// What the defaults of the settings take from the outside world, through the installed
// platform, so that the same platform always gives the same defaults.
namespace DefaultInputs {

// The user's home folder (the platform's, else the process's).
QString homeFolder();
// The user's videos folder (the platform's Movies folder, else the home's "Movies").
QString moviesFolder();

} // namespace DefaultInputs
