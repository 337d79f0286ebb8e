#pragma once
// The reference picker in product mode (the picker itself is
// catalogue/items/referencepicker.h).

#include "session/session.h"

class QWidget;

namespace rk::catalogue {

// PRODID of the product whose reference was typed or scanned, or -1 when
// cancelled. F2 opens the product search in mode 2.
int pickProductReference(rk::Session& session, QWidget* parent);

} // namespace rk::catalogue
