/*
 * Fills each null slot of the given CounterDevices with a device built for this counter's session
 * and held in a unique pointer, so devices() then points at all three.
 */
#include "pos/counterdevices.h"

#include "session/session.h"

namespace rk::pos {

OwnedDevices::OwnedDevices(const Session& session, Prompter& prompter, CounterDevices given) : m_devices(given)
{
    if (!m_devices.pole) {
        m_pole = std::make_unique<SerialPoleDisplay>(session, prompter);
        m_devices.pole = m_pole.get();
    }
    if (!m_devices.drawer) {
        m_drawer = std::make_unique<CounterCashDrawer>(session, prompter);
        m_devices.drawer = m_drawer.get();
    }
    if (!m_devices.printer) {
        m_printer = std::make_unique<TillReceiptPrinter>(session.settings, *session.clock, prompter);
        m_devices.printer = m_printer.get();
    }
}

// Only the devices made here are destroyed with this object.
OwnedDevices::~OwnedDevices() = default;

} // namespace rk::pos
