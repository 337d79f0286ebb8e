#pragma once
// "Sale": products and rental items for sale sold to a walk-in customer.
// The clerk adds lines, may change a line's price, chooses the payment and
// finishes; the customer display follows the basket.

#include "catalogue/products/productentry.h"
#include "counter/sales/sale.h"
#include "desk/payment/moneydialogs.h"
#include "pos/counterdevices.h"
#include "widgets/counterlabels.h"
#include "session/session.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace rk::sales {

// The counter devices the window drives; tests give their own.
using SaleDevices = pos::CounterDevices;

// The small dialogs the window opens, replaceable in tests.
struct SaleChoosers {
    std::function<std::optional<catalogue::ProductSaleEntry>()> product;  // "&Add..."
    std::function<int()> item;                                            // FILMID, -1 when cancelled
    std::function<std::optional<money::Currency>(const TransDat&)> price; // a line's new price
};

class SaleWindow : public QDialog {
    Q_OBJECT
public:
    // `prompter` (tests) replaces the message boxes and the change calculator.
    explicit SaleWindow(Session& session, QWidget* parent = nullptr, payment::PaymentPrompter* prompter = nullptr,
                        SaleDevices devices = {});
    ~SaleWindow() override;

    void setChoosers(SaleChoosers choosers);
    const SaleBasket& basket() const { return *m_basket; }
    QTreeWidget* lineList() const { return m_lines; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* finishButton() const { return m_finish; }
    QCheckBox* printReceiptBox() const { return m_printReceipt; }
    QRadioButton* paymentButton(payment::Method m) const;
    QLabel* totalLabel() const { return m_totals->totalLabel(); }
    // The result of the last sale posted (tests).
    const std::optional<SaleResult>& lastSale() const { return m_lastSale; }

    // The actions behind the buttons and keys.
    void addProduct();
    void addRentalItem();
    void removeSelected();
    void changePrice(int row);
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void appendRow();
    void refreshRow(int row);
    void refreshTotals();
    payment::Method chosenMethod() const;

    Session& m_session;
    std::unique_ptr<payment::WidgetPaymentPrompter> m_ownPrompter;
    payment::PaymentPrompter* m_prompter;
    std::unique_ptr<pos::OwnedDevices> m_ownDevices;
    SaleDevices m_devices;
    SaleChoosers m_choosers;
    int m_displayType = 2;
    std::unique_ptr<SaleBasket> m_basket;
    std::optional<SaleResult> m_lastSale;

    QTreeWidget* m_lines = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_sellItem = nullptr;
    QPushButton* m_remove = nullptr;
    TotalsBox* m_totals = nullptr;
    QRadioButton* m_cash = nullptr;
    QRadioButton* m_credit = nullptr;
    QRadioButton* m_debit = nullptr;
    QRadioButton* m_other = nullptr;
    QCheckBox* m_printReceipt = nullptr;
    QPushButton* m_finish = nullptr;
};

} // namespace rk::sales
