// One run of tavo: open the drawing, set the host's LISP variables, load the
// modules, run the script or the prompt, save, close.
#pragma once

#include "tavo/console.h"
#include "tavo/options.h"

namespace tavo {

// The host's folders as LISP variables (each ends with "/"): exedir$ and
// lspdir$ the program's folder, usrdir$ the user's settings folder
// ($XDG_CONFIG_HOME/tavo/ or ~/.config/tavo/, created when missing), tmpdir$
// the temporary folder ($TMPDIR or /tmp/).
void SetHostVariables();
// The user's settings folder, with the "/" at its end; created when missing.
// Empty when the environment names no home (usrdir$ is then left unset).
std::string UserFolder();

// The exit status: 0 when everything ran, 1 when something failed (the
// failure is printed on the command line). `console` serves the prompt when
// there is no script.
int RunSession(const HostOptions& options, LineReader& console);

}  // namespace tavo
