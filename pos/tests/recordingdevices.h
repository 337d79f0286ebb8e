#pragma once
// Counter devices that record what a posting or a window asked of them: the
// receipts printed, the times the drawer opened, the pole's lines. For tests
// that check which devices ran and with what, where the bytes on a line or
// the page of a receipt are not the point (those are read back with socat
// and pdftotext in pos/tests).

#include "pos/drawer.h"
#include "pos/pole.h"
#include "pos/receipt.h"

#include <QString>
#include <utility>
#include <vector>

namespace rk::test {

class RecordingPrinter : public pos::ReceiptPrinter {
public:
    void print(const pos::Receipt& r) override
    {
        receipts.push_back(r);
        ++printed;
    }
    std::vector<pos::Receipt> receipts;
    int printed = 0;
};

class RecordingDrawer : public pos::CashDrawer {
public:
    void open() override { ++opened; }
    int opened = 0;
};

class RecordingPole : public pos::PoleDisplay {
public:
    void show(const QString& l1, const QString& l2) override { shown.push_back({l1, l2}); }
    void sendRaw(const QString& text) override { raw.push_back(text); }
    std::vector<std::pair<QString, QString>> shown;
    std::vector<QString> raw;
};

} // namespace rk::test
