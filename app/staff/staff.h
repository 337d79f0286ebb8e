#pragma once
// What the main window uses of the staff subsystem.

#include "session/commands.h"
#include "session/session.h"

class QWidget;

namespace rk::staff {

// The login of start-up and log off: shows the login dialog until a worker
// has logged in (true; session.login then holds that worker) or the dialog
// is cancelled (false: the caller ends the application). Does nothing and
// returns true when password checking is off.
bool runLogin(rk::Session& session, QWidget* parent);


} // namespace rk::staff
