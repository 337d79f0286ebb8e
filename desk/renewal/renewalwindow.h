#pragma once
// "Renew Rental": one member's items out. The clerk selects items, extends
// them by a number of days, takes the money and posts; the new due moments
// and what each extension costs stay in view.

#include "desk/renewal/renewaldesk.h"
#include "desk/renewal/renewalposting.h"
#include "desk/payment/moneydialogs.h"
#include "pos/counterdevices.h"
#include "widgets/counterlabels.h"
#include "session/session.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace rk::catalogue {
class MemberPanel;
}

namespace rk::renewal {

// The counter devices the window drives; tests give their own.
using RenewalDevices = pos::CounterDevices;

// What the window opens that a later part of the program provides: the
// bulk return of the member's rentals behind "&Returns...". The button
// stays disabled while the hook is not set.
struct RenewalWindowHooks {
    std::function<void(Session&, int subsId, QWidget* parent)> returns;
};
void setRenewalWindowHooks(RenewalWindowHooks hooks);
const RenewalWindowHooks& renewalWindowHooks();

// The RenewalPrompter of windows: message boxes, the money dialogs, and
// the "Days" window without its check box and weekend entry.
class WidgetRenewalPrompter final : public Forwarding<RenewalPrompter> {
public:
    explicit WidgetRenewalPrompter(QWidget* parent);
    std::optional<int> renewalDays() override;
    pricing::PeriodAnswer choosePeriod(const pricing::PeriodOffer& offer) override;
    std::optional<payment::PaymentTexts> payment(const payment::PaymentOffer& offer) override;
    std::optional<payment::ChangeTexts> change(money::Currency amountDue) override;

private:
    QWidget* m_parent;
    WidgetPrompter m_boxes;
    payment::WidgetPaymentPrompter m_money;
};

class RenewalWindow : public QDialog {
    Q_OBJECT
public:
    // `prompter` (tests) replaces the message boxes and dialogs.
    RenewalWindow(Session& session, int subsId, QWidget* parent = nullptr, RenewalPrompter* prompter = nullptr,
                  RenewalDevices devices = {});
    ~RenewalWindow() override;

    const RenewalDesk& desk() const { return m_desk; }
    QTreeWidget* itemList() const { return m_list; }
    QPushButton* extendButton() const { return m_extend; }
    QPushButton* returnsButton() const { return m_returns; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QCheckBox* printReceiptBox() const { return m_printReceipt; }
    QLabel* subtotalLabel() const { return m_totals->subtotalLabel(); }
    QLabel* totalLabel() const { return m_totals->totalLabel(); }
    QLabel* pictureLabel() const;
    // The result of the last posting (tests).
    const std::optional<RenewalResult>& lastRenewal() const { return m_lastRenewal; }

    // The actions behind the buttons.
    void extendSelected();
    // A reference scanned or typed while the list has the keyboard: its
    // row alone is selected and extended; "No item selected!" when it is
    // not listed.
    void extendScanned(const QString& typed);
    void openReturns();
    void finish(); // "&OK"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void loadMember();
    void reload();
    void showRow(int row);
    void showTotals();
    std::vector<int> selectedRows() const;

    Session& m_session;
    int m_subsId;
    std::unique_ptr<WidgetRenewalPrompter> m_ownPrompter;
    RenewalPrompter* m_prompter;
    std::unique_ptr<pos::OwnedDevices> m_ownDevices;
    RenewalDevices m_devices;
    RenewalDesk m_desk;
    std::optional<RenewalResult> m_lastRenewal;
    QString m_typed; // a reference being typed into the list

    catalogue::MemberPanel* m_member = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_extend = nullptr;
    QPushButton* m_returns = nullptr;
    QCheckBox* m_printReceipt = nullptr;
    TotalsBox* m_totals = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace rk::renewal
