/*
 * Modal money dialogs for the payment desk: payment, change, price entry and prepaid rentals, plus
 * a prompter that runs the payment and change dialogs and the rental period dialog. The helpers
 * make right-aligned money boxes, show negative amounts in red, read cash to whole cents, and turn
 * a Currency overflow into an out-of-range reading. The payment and change dialogs recompute their
 * figures on each edit, keep quiet while a number is half typed, and recompute once more in accept
 * before closing. The texts read afterwards therefore match the accepted amount. A dialog that
 * refuses input warns through its prompter and selects the offending box again.
 */
#include "desk/payment/moneydialogs.h"

#include "desk/pricing/rentalperioddialog.h"
#include "money/format.h"
#include "money/reader.h"
#include "money/tax.h"
#include "widgets/editboxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rk::payment {

using money::Currency;
namespace pattern = money::pattern;

namespace {

// Right-aligned and at least 120 wide. Boxes that are only for display go through makeShownOnly.
QLineEdit* moneyBox(QWidget* parent, const QString& text, bool readOnly)
{
    auto* box = new QLineEdit(text, parent);
    box->setAlignment(Qt::AlignRight);
    if (readOnly)
        rk::makeShownOnly(box);
    box->setMinimumWidth(120);
    return box;
}

void showSigned(QLineEdit* box, Currency value)
{
    box->setText(money::formatMoney(value, pattern::kAmount));
    QPalette p = box->palette();
    // The text turns red below zero; otherwise it takes the style's standard colour, so a box that
    // was red turns back once its value is no longer negative.
    p.setColor(QPalette::Text, value < Currency() ? QColor(Qt::red) : box->style()->standardPalette().color(QPalette::Text));
    box->setPalette(p);
}

// A number still being typed ("-", ".") is not yet an amount to check.
bool stillTyping(const QString& trimmed)
{
    // The current locale's decimal point, so "," counts as half typed where the locale uses it.
    const QString d = QLocale().decimalPoint();
    return trimmed.isEmpty() || trimmed == QLatin1String("-") || trimmed == d ||
           trimmed == QLatin1String("-") + d;
}

// The payment and change boxes take whole cents: what they show is what is
// posted.
constexpr int kCashDecimals = 2;

money::AmountReading readCash(const QString& text)
{
    // Cash is read with the current locale and kCashDecimals decimals. The price and prepaid boxes
    // instead call readAmount with its defaults.
    return money::readAmount(text, QLocale(), kCashDecimals);
}

// `figures` of a read amount, or nullopt when they leave Currency's range
// (the reading then says so).
template <typename F>
auto figuresOf(money::AmountReading& reading, F figures) -> std::optional<decltype(figures(Currency()))>
{
    // A reading that already failed is passed through unchanged.
    if (!reading.ok())
        return std::nullopt;
    try {
        return figures(*reading.value);
    } catch (const money::OverflowError&) {
        reading.problem = money::AmountReading::Problem::OutOfRange;
        reading.value.reset();
        return std::nullopt;
    }
}

// "Invalid amount entered!" naming the box, the cursor put back into it.
void refuseBox(Prompter& prompter, QLineEdit* box, const QString& field, const money::AmountReading& reading)
{
    // The detail names the field and the reading's problem; the box is then selected so the next
    // keystrokes replace it.
    prompter.detailedMessage(kCaptionSmallV, QStringLiteral("Invalid amount entered!"),
                             money::amountProblemDetail(reading, field), Icon::Warning);
    box->setFocus();
    box->selectAll();
}

QPushButton* addOkCancel(QDialog* dialog, QVBoxLayout* layout, const QString& ok, const QString& cancel)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* okButton = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    // OK is the default button, so Enter accepts. Both roles go to accept and reject, which the
    // dialogs below override to validate first.
    okButton->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return okButton;
}

QFont bigger(QFont f)
{
    // 30% larger and bold, for the amount being typed and the change.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    return f;
}

} // namespace

// ---- Payment -----------------------------------------------------------------

PaymentDialog::PaymentDialog(const PaymentOffer& offer, Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_offer(offer), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Payment"));
    auto* balance = moneyBox(this, {}, true);
    showSigned(balance, offer.balance);
    auto* total = moneyBox(this, money::formatMoney(offer.total, pattern::kEditAmount), true);
    m_totalDue = moneyBox(this, {}, true);
    // Total Due is filled only when the offer asks for it; it is the total minus the current
    // balance.
    if (offer.showTotalDue)
        m_totalDue->setText(money::formatMoney(offer.total - offer.balance, pattern::kTotalDue));
    // Paying Now starts at the transaction total and is selected, so typing replaces it.
    m_paying = moneyBox(this, money::formatMoney(offer.total, pattern::kEditAmount), false);
    m_paying->setFont(bigger(m_paying->font()));
    m_addToAccount = moneyBox(this, money::formatMoney(Currency(), pattern::kEditAmount), true);
    m_newBalance = moneyBox(this, {}, true);
    // New Balance starts at the current balance because nothing is added to the account yet.
    showSigned(m_newBalance, offer.balance);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Current Balance"), balance);
    form->addRow(QStringLiteral("Transaction Total:"), total);
    form->addRow(QStringLiteral("Total Due:"), m_totalDue);
    auto* payingLabel = new QLabel(QStringLiteral("&Paying Now:"), this);
    payingLabel->setBuddy(m_paying);
    form->addRow(payingLabel, m_paying);
    form->addRow(QStringLiteral("Add to Account"), m_addToAccount);
    form->addRow(QStringLiteral("New Balance"), m_newBalance);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    addOkCancel(this, layout, QStringLiteral("OK"), QStringLiteral("Cancel"));

    // Connected after the boxes are filled, so the initial text causes no recompute.
    connect(m_paying, &QLineEdit::textChanged, this, &PaymentDialog::payingChanged);
    m_paying->setFocus();
    m_paying->selectAll();
}

void PaymentDialog::payingChanged(const QString& text)
{
    const QString t = text.trimmed();
    // Half-typed text leaves the figures shown before untouched.
    if (stillTyping(t))
        return;
    money::AmountReading paying = readCash(t);
    const auto f = figuresOf(paying, [this](Currency c) { return paymentFigures(m_offer, c); });
    // An unreadable or overflowing amount gives a plain warning while typing. The figures shown
    // before stay, and accept still rechecks the amount.
    if (!f) {
        m_prompter->message(kCaptionSmallV, QStringLiteral("Invalid amount entered!"), Icon::Warning);
        return;
    }
    m_addToAccount->setText(money::formatMoney(f->addToAccount, pattern::kEditAmount));
    showSigned(m_newBalance, f->newBalance);
}

void PaymentDialog::accept()
{
    // Rereads the box instead of trusting the figures shown; on refusal the dialog stays open.
    money::AmountReading paying = readCash(m_paying->text());
    const auto f = figuresOf(paying, [this](Currency c) { return paymentFigures(m_offer, c); });
    if (!f) {
        refuseBox(*m_prompter, m_paying, QStringLiteral("Paying Now:"), paying);
        return;
    }
    // The figures of exactly this amount, whatever was shown before.
    m_addToAccount->setText(money::formatMoney(f->addToAccount, pattern::kEditAmount));
    showSigned(m_newBalance, f->newBalance);
    QDialog::accept();
}

PaymentTexts PaymentDialog::texts() const
{
    // The raw texts of the two boxes, as accept left them.
    return {m_paying->text(), m_addToAccount->text()};
}

// ---- Change ------------------------------------------------------------------

ChangeCalculator::ChangeCalculator(Currency amountDue, Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Change Calculator"));
    // recompute reads the amount due back from this box's text with readAmountExact, so the change
    // is worked out from the amount as shown.
    m_due = moneyBox(this, money::formatMoney(amountDue, pattern::kEditAmount), true);
    m_tendered = moneyBox(this, QStringLiteral("0.00"), false);
    m_tendered->setFont(bigger(m_tendered->font()));
    m_change = moneyBox(this, QStringLiteral("0.00"), true);
    m_change->setFont(bigger(m_change->font()));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Amount Due"), m_due);
    auto* tenderedLabel = new QLabel(QStringLiteral("Amount &tendered"), this);
    tenderedLabel->setBuddy(m_tendered);
    form->addRow(tenderedLabel, m_tendered);
    form->addRow(QStringLiteral("Change Due"), m_change);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    m_ok = addOkCancel(this, layout, QStringLiteral("OK"), QStringLiteral("Cancel"));

    connect(m_tendered, &QLineEdit::textChanged, this, &ChangeCalculator::recompute);
    // Run once so the change box starts consistent: with 12.50 due and 0.00 tendered, the change
    // is 0.00 − 12.50.
    recompute();
    m_tendered->setFocus();
    m_tendered->selectAll();
}

void ChangeCalculator::recompute()
{
    const QString t = m_tendered->text().trimmed();
    if (stillTyping(t))
        return;
    money::AmountReading tendered = readCash(t);
    // The change is tendered minus due: 20.00 tendered against 12.50 due gives 7.50. An
    // overflowing subtraction becomes an out-of-range reading.
    const auto change = figuresOf(tendered, [this](Currency c) { return c - money::readAmountExact(m_due->text()); });
    if (!change) {
        m_prompter->message(kCaptionSmallV, QStringLiteral("Invalid amount entered!"), Icon::Warning);
        return;
    }
    m_change->setText(money::formatMoney(*change, pattern::kEditAmount));
}

void ChangeCalculator::accept()
{
    money::AmountReading tendered = readCash(m_tendered->text());
    const auto change = figuresOf(tendered, [this](Currency c) { return c - money::readAmountExact(m_due->text()); });
    if (!change) {
        refuseBox(*m_prompter, m_tendered, QStringLiteral("Amount tendered"), tendered);
        return;
    }
    m_change->setText(money::formatMoney(*change, pattern::kEditAmount));
    // Exact money, with zero change, is accepted. Only a negative change shows kTenderTooLow and
    // keeps the dialog open.
    if (*change >= Currency()) {
        QDialog::accept();
        return;
    }
    m_prompter->message(kCaptionSmallV, kTenderTooLow, Icon::None);
    m_tendered->setFocus();
    m_tendered->selectAll();
}

ChangeTexts ChangeCalculator::texts() const
{
    return {m_tendered->text(), m_change->text()};
}

// ---- Price -------------------------------------------------------------------

PriceDialog::PriceDialog(const QString& ref, const QString& title, Currency price, Prompter* prompter,
                         QWidget* parent)
    : QDialog(parent), m_prompter(this, prompter), m_value(price)
{
    setWindowTitle(QStringLiteral("Price"));
    auto* refBox = rk::shownOnlyBox(this, ref);
    auto* titleBox = rk::shownOnlyBox(this, title);
    titleBox->setMinimumWidth(260);
    m_price = moneyBox(this, money::formatMoney(price, pattern::kPriceEdit), false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Item #"), refBox);
    form->addRow(QStringLiteral("Title"), titleBox);
    auto* priceLabel = new QLabel(QStringLiteral("&Price"), this);
    priceLabel->setBuddy(m_price);
    form->addRow(priceLabel, m_price);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    m_ok = addOkCancel(this, layout, QStringLiteral("&OK"), QStringLiteral("&Cancel"));
    m_price->setFocus();
    m_price->selectAll();
}

void PriceDialog::accept()
{
    // Read with readAmount's defaults, not as cash. m_value keeps the constructor's price until an
    // accepted reading replaces it.
    const money::AmountReading v = money::readAmount(m_price->text());
    if (!v.ok()) {
        m_prompter->message(kCaptionSmallV, QStringLiteral("Invalid amount entered!"), Icon::Warning);
        m_price->setFocus();
        m_price->selectAll();
        return;
    }
    m_value = *v.value;
    QDialog::accept();
}

// Returns nullopt on Cancel, otherwise the accepted price.
std::optional<Currency> askPrice(const QString& ref, const QString& title, Currency price, QWidget* parent)
{
    PriceDialog dialog(ref, title, price, nullptr, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.price();
}

// ---- Prepaid rentals ---------------------------------------------------------

PrepaidDialog::PrepaidDialog(double taxRate1, double taxRate2, Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_rate1(taxRate1), m_rate2(taxRate2), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Add Prepaid rentals"));
    m_count = new QLineEdit(QStringLiteral("1"), this);
    m_count->setAlignment(Qt::AlignRight);
    m_amount = moneyBox(this, QStringLiteral("0.00"), false);
    m_tax1 = moneyBox(this, {}, true);
    m_tax2 = moneyBox(this, {}, true);
    m_total = moneyBox(this, {}, true);

    auto* form = new QFormLayout;
    auto* countLabel = new QLabel(QStringLiteral("Prepaid &Rentals"), this);
    countLabel->setBuddy(m_count);
    form->addRow(countLabel, m_count);
    auto* amountLabel = new QLabel(QStringLiteral("&Amount"), this);
    amountLabel->setBuddy(m_amount);
    form->addRow(amountLabel, m_amount);
    form->addRow(QStringLiteral("Tax 1:"), m_tax1);
    form->addRow(QStringLiteral("Tax 2:"), m_tax2);
    form->addRow(QStringLiteral("Total"), m_total);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    m_ok = addOkCancel(this, layout, QStringLiteral("OK"), QStringLiteral("Cancel"));

    connect(m_amount, &QLineEdit::textChanged, this, &PrepaidDialog::amountChanged);
    // Run once to fill the tax and total boxes for the initial "0.00". Focus then starts on the
    // count, not the amount.
    amountChanged();
    m_count->setFocus();
    m_count->selectAll();
}

void PrepaidDialog::amountChanged()
{
    // An unreadable amount is treated as zero with no warning. An overflow shows zero taxes and a
    // zero total, so no exception leaves the slot.
    const money::AmountReading typed = money::readAmount(m_amount->text());
    Currency amount = typed.ok() ? *typed.value : Currency();
    money::LineTaxes t;
    Currency total;
    try {
        t = money::lineTaxes(amount, m_rate1, m_rate2);
        total = amount + t.tax1 + t.tax2;
    } catch (const money::OverflowError&) {
        t = money::LineTaxes();
        total = Currency();
    }
    m_tax1->setText(money::formatMoney(t.tax1, pattern::kAmount));
    m_tax2->setText(money::formatMoney(t.tax2, pattern::kAmount));
    m_total->setText(money::formatMoney(total, pattern::kAmount));
}

Currency PrepaidDialog::tax1() const
{
    // Computed from the amount stored by accept, not from the box's current text.
    return money::lineTaxes(m_amountValue, m_rate1, m_rate2).tax1;
}

Currency PrepaidDialog::tax2() const
{
    return money::lineTaxes(m_amountValue, m_rate1, m_rate2).tax2;
}

void PrepaidDialog::accept()
{
    bool ok = false;
    // The trimmed text must be a whole number of at least 1, so "", "abc" and "0" are refused.
    const int count = m_count->text().trimmed().toInt(&ok);
    if (!ok || count < 1) {
        m_prompter->message(kCaptionSmallV, kPrepaidCountMessage, Icon::Warning);
        m_count->setFocus();
        m_count->selectAll();
        return;
    }
    const money::AmountReading amount = money::readAmount(m_amount->text());
    if (!amount.ok()) {
        m_prompter->message(kCaptionSmallV, QStringLiteral("Invalid amount entered!"), Icon::Warning);
        m_amount->setFocus();
        m_amount->selectAll();
        return;
    }
    // Both values are stored only after the count and the amount pass.
    m_countValue = count;
    m_amountValue = *amount.value;
    QDialog::accept();
}

// ---- The prompter ------------------------------------------------------------

WidgetPaymentPrompter::WidgetPaymentPrompter(QWidget* parent)
    : Forwarding<PaymentPrompter>(m_boxes), m_parent(parent), m_boxes(parent)
{
}

pricing::PeriodAnswer WidgetPaymentPrompter::choosePeriod(const pricing::PeriodOffer& offer)
{
    // Delegates to RentalPeriodDialog::choose with the parent given at construction.
    return pricing::RentalPeriodDialog::choose(offer, m_parent);
}

std::optional<PaymentTexts> WidgetPaymentPrompter::payment(const PaymentOffer& offer)
{
    // A new dialog for each call, given no prompter of its own. Cancel gives nullopt; otherwise
    // the texts as the dialog shows them.
    PaymentDialog dialog(offer, nullptr, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.texts();
}

std::optional<ChangeTexts> WidgetPaymentPrompter::change(Currency amountDue)
{
    ChangeCalculator dialog(amountDue, nullptr, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.texts();
}

} // namespace rk::payment
