#pragma once
// The three devices a counter window drives (pole display, cash drawer,
// till receipt): those a caller gives (tests give recording ones), the rest
// made for this counter's settings and owned here.

#include "pos/drawer.h"
#include "pos/pole.h"
#include "pos/receipt.h"

#include <memory>

namespace rk {
class Prompter;
struct Session;
}

namespace rk::pos {

struct CounterDevices {
    PoleDisplay* pole = nullptr;
    CashDrawer* drawer = nullptr;
    ReceiptPrinter* printer = nullptr;
};

class OwnedDevices {
public:
    // `session` and `prompter` outlive this object.
    OwnedDevices(const Session& session, Prompter& prompter, CounterDevices given);
    ~OwnedDevices();

    const CounterDevices& devices() const { return m_devices; }

private:
    CounterDevices m_devices;
    std::unique_ptr<SerialPoleDisplay> m_pole;
    std::unique_ptr<CounterCashDrawer> m_drawer;
    std::unique_ptr<TillReceiptPrinter> m_printer;
};

} // namespace rk::pos
