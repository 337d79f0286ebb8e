#pragma once
// The member pickers and the Customers commands, for the rest of the
// program.

#include "session/commands.h"
#include "session/session.h"

class QWidget;

namespace rk::catalogue {

// The member-number dialog (F2 opens the search): SUBSID, or -1 when
// cancelled.
int pickMemberNumber(rk::Session& session, QWidget* parent);

// The member search window on its own: SUBSID of the chosen member, or -1.
int searchMember(rk::Session& session, QWidget* parent);

// The member window on an existing member (e.g. the rental window's
// "&Edit Customer Record"); OK stores the changes. True when stored.
bool editMemberRecord(rk::Session& session, int subsid, QWidget* parent);


} // namespace rk::catalogue
