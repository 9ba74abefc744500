#pragma once

namespace abc {

// Xlib's own error handler ends the process on any protocol error, and SDL's hands on to it; a
// window manager that unmaps, reparents or destroys its frames while SDL asks about them
// (minimise and restore storms, a restart) raises such errors about windows that are already
// gone. Where SDL draws through X11, this puts a handler in their place that logs the error and
// lets the app go on. Call it after the video subsystem started (SDL installs its own then).
void surviveX11Errors();

}  // namespace abc
