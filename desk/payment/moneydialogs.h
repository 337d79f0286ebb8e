#pragma once
// The counter's small money dialogs: payment, change, a line's price and a
// bundle of prepaid rentals; and the PaymentPrompter that shows them.

#include "common/prompter.h"
#include "desk/payment/paymentprompter.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace rk::payment {

// "Payment": the balance, the total, and what the customer pays now; the
// difference goes to the account.
class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    PaymentDialog(const PaymentOffer& offer, Prompter* prompter = nullptr, QWidget* parent = nullptr);

    QLineEdit* payingNowBox() const { return m_paying; }
    QLineEdit* addToAccountBox() const { return m_addToAccount; }
    QLineEdit* newBalanceBox() const { return m_newBalance; }
    QLineEdit* totalDueBox() const { return m_totalDue; }
    PaymentTexts texts() const;

    // Refused, naming the box, while "Paying Now:" holds no amount.
    void accept() override;

private:
    void payingChanged(const QString& text);

    PaymentOffer m_offer;
    OwnOrGivenPrompter m_prompter;
    QLineEdit* m_paying = nullptr;
    QLineEdit* m_addToAccount = nullptr;
    QLineEdit* m_newBalance = nullptr;
    QLineEdit* m_totalDue = nullptr;
};

// "Change Calculator": what to give back from the amount tendered.
class ChangeCalculator : public QDialog {
    Q_OBJECT
public:
    ChangeCalculator(money::Currency amountDue, Prompter* prompter = nullptr, QWidget* parent = nullptr);

    QLineEdit* tenderedBox() const { return m_tendered; }
    QLineEdit* changeBox() const { return m_change; }
    QPushButton* okButton() const { return m_ok; }
    ChangeTexts texts() const;

    void accept() override;

private:
    void recompute();

    OwnOrGivenPrompter m_prompter;
    QLineEdit* m_due = nullptr;
    QLineEdit* m_tendered = nullptr;
    QLineEdit* m_change = nullptr;
    QPushButton* m_ok = nullptr;
};

// "Price": a new price for one basket line.
class PriceDialog : public QDialog {
    Q_OBJECT
public:
    PriceDialog(const QString& ref, const QString& title, money::Currency price, Prompter* prompter = nullptr,
                QWidget* parent = nullptr);

    QLineEdit* priceBox() const { return m_price; }
    QPushButton* okButton() const { return m_ok; }
    // The price read when the dialog was accepted.
    money::Currency price() const { return m_value; }

    void accept() override;

private:
    OwnOrGivenPrompter m_prompter;
    QLineEdit* m_price = nullptr;
    QPushButton* m_ok = nullptr;
    money::Currency m_value;
};

// A line's new price from the price dialog; nullopt when cancelled.
std::optional<money::Currency> askPrice(const QString& ref, const QString& title, money::Currency price,
                                        QWidget* parent);

// "Add Prepaid rentals": a number of rentals sold for an amount, with the
// amount's taxes.
class PrepaidDialog : public QDialog {
    Q_OBJECT
public:
    PrepaidDialog(double taxRate1, double taxRate2, Prompter* prompter = nullptr, QWidget* parent = nullptr);

    QLineEdit* countBox() const { return m_count; }
    QLineEdit* amountBox() const { return m_amount; }
    QLineEdit* tax1Box() const { return m_tax1; }
    QLineEdit* tax2Box() const { return m_tax2; }
    QLineEdit* totalBox() const { return m_total; }
    QPushButton* okButton() const { return m_ok; }

    // Read when the dialog was accepted.
    int count() const { return m_countValue; }
    money::Currency amount() const { return m_amountValue; }
    money::Currency tax1() const;
    money::Currency tax2() const;

    void accept() override;

private:
    void amountChanged();

    double m_rate1, m_rate2;
    OwnOrGivenPrompter m_prompter;
    QLineEdit* m_count = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_tax1 = nullptr;
    QLineEdit* m_tax2 = nullptr;
    QLineEdit* m_total = nullptr;
    QPushButton* m_ok = nullptr;
    int m_countValue = 0;
    money::Currency m_amountValue;
};

inline const QString kPrepaidCountMessage = QStringLiteral("Enter the number of prepaid rentals: a whole number of 1 or more.");

// The PaymentPrompter of windows: message boxes, the "Days" window, the
// payment dialog and the change calculator.
class WidgetPaymentPrompter : public Forwarding<PaymentPrompter> {
public:
    explicit WidgetPaymentPrompter(QWidget* parent);
    pricing::PeriodAnswer choosePeriod(const pricing::PeriodOffer& offer) override;
    std::optional<PaymentTexts> payment(const PaymentOffer& offer) override;
    std::optional<ChangeTexts> change(money::Currency amountDue) override;

private:
    QWidget* m_parent;
    WidgetPrompter m_boxes;
};

} // namespace rk::payment
