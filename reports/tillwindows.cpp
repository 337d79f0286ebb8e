/*
 * Opens and closes a worker's till shift through two dialogs and the commands that run them. The
 * start command refuses early when a shift is already open, asks for the float in TillStartDialog
 * and hands it to saveShiftStart. The close command finds the open shift and works out its figures
 * up to today and the current GEN_DELTRANS_ID value. It shows them in TillCloseDialog beside a
 * live count, asks once more, then calls saveShiftClose and prints the till report of the shift as
 * stored. The dialogs only read input; nothing is written before the save call, and each refusal
 * is shown from its result string.
 */
#include "reports/tillwindows.h"

#include "db/query.h"
#include "money/format.h"
#include "money/reader.h"
#include "reports/reportwindows.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace rk::reports {

using money::Currency;

namespace {

// Every money figure in these dialogs goes through the one amount pattern, so expected, counted
// and over/short values read alike.
QString amount(Currency c) { return money::formatMoney(c, money::pattern::kAmount); }

// Right-aligned so the figures in a form line up on their last digit.
QLabel* figure(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

TillStartDialog::TillStartDialog(QWidget* parent, Prompter* prompter)
    : QDialog(parent), m_prompter(this, prompter)
{
    setWindowTitle(QStringLiteral("Start Till Shift"));
    m_float = new QLineEdit(this);
    m_float->setMaxLength(15);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Opening &float:"), m_float);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_float->setFocus();
}

void TillStartDialog::accept()
{
    // readAmountBox is given the prompter, so a text it cannot read is reported there; only a
    // readable negative float needs its own message here.
    const std::optional<Currency> v = money::readAmountBox(m_float->text().trimmed(), std::nullopt, *m_prompter);
    if (!v || *v < Currency()) {
        if (v)
            m_prompter->message(kCaptionSmallV, QStringLiteral("The opening float cannot be negative."), Icon::Warning);
        m_float->setFocus();
        m_float->selectAll();
        return;
    }
    // m_value is set only on this path, so openingFloat() holds a value whenever exec() returns
    // Accepted, which startShiftCommand dereferences without a check.
    m_value = v;
    QDialog::accept();
}

TillCloseDialog::TillCloseDialog(const TillShift& shift, const TillFigures& figures, QWidget* parent,
                                 Prompter* prompter)
    : QDialog(parent), m_prompter(this, prompter), m_figures(figures)
{
    setWindowTitle(QStringLiteral("Close Till"));
    const QLocale locale;

    auto* expected = new QGroupBox(QStringLiteral("Expected Cash"), this);
    auto* form = new QFormLayout(expected);
    form->addRow(QStringLiteral("Worker:"), new QLabel(shift.worker, expected));
    form->addRow(QStringLiteral("Shift started:"), new QLabel(locale.toString(shift.opened, QLocale::ShortFormat), expected));
    form->addRow(QStringLiteral("Opening float:"), figure(amount(figures.openingFloat), expected));
    form->addRow(QStringLiteral("Cash taken:"), figure(amount(figures.cashTaken), expected));
    form->addRow(QStringLiteral("Change given:"), figure(amount(figures.changeGiven), expected));
    form->addRow(QStringLiteral("Cash paid out (voids):"), figure(amount(figures.paidOut), expected));
    // The bold total is TillFigures::expected(), the same sum updateTotals subtracts from the
    // count, so it and the over/short figure agree.
    auto* total = figure(amount(figures.expected()), expected);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    form->addRow(QStringLiteral("Expected cash:"), total);

    auto* countBox = new QGroupBox(QStringLiteral("Drawer Count"), this);
    auto* grid = new QGridLayout(countBox);
    const QList<Currency>& values = denominations();
    // Denominations fill two label-and-box column pairs, top to bottom. With 11 values perColumn
    // is 6, so values 0 to 5 go in grid columns 0 and 1, and 6 to 10 in columns 2 and 3. The
    // one-amount row sits below at row perColumn.
    const int perColumn = (int(values.size()) + 1) / 2;
    for (int i = 0; i < values.size(); ++i) {
        auto* box = new QSpinBox(countBox);
        box->setRange(0, 99999);
        box->setAccessibleName(amount(values[i]));
        auto* label = new QLabel(amount(values[i]) + QStringLiteral(" x"), countBox);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        grid->addWidget(label, i % perColumn, (i / perColumn) * 2);
        grid->addWidget(box, i % perColumn, (i / perColumn) * 2 + 1);
        // Each change to a box recounts at once, so the counted and over/short labels follow the
        // typing.
        connect(box, &QSpinBox::valueChanged, this, &TillCloseDialog::updateTotals);
        m_pieces << box;
    }
    m_amount = new QLineEdit(countBox);
    m_amount->setMaxLength(15);
    auto* amountLabel = new QLabel(QStringLiteral("Or one &amount:"), countBox);
    amountLabel->setBuddy(m_amount);
    grid->addWidget(amountLabel, perColumn, 0, 1, 3, Qt::AlignRight);
    grid->addWidget(m_amount, perColumn, 3);
    // Typing in the amount box also recounts, and updateTotals disables the piece boxes while it
    // holds any text.
    connect(m_amount, &QLineEdit::textChanged, this, &TillCloseDialog::updateTotals);

    m_counted = figure(QString(), this);
    m_difference = figure(QString(), this);
    m_counted->setFont(bold);
    m_difference->setFont(bold);
    auto* result = new QFormLayout;
    result->addRow(QStringLiteral("Counted cash:"), m_counted);
    result->addRow(QStringLiteral("Over/short:"), m_difference);

    auto* buttons = new QDialogButtonBox(this);
    m_close = buttons->addButton(QStringLiteral("C&lose Till"), QDialogButtonBox::AcceptRole);
    m_close->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(expected);
    layout->addWidget(countBox);
    layout->addLayout(result);
    layout->addWidget(buttons);
    // Run once so the labels show the empty count, all boxes at zero, against the expected cash
    // before any input.
    updateTotals();
    m_pieces.first()->setFocus();
}

std::optional<TillCount> TillCloseDialog::readCount(bool tell)
{
    // A typed one amount wins over the piece boxes. With tell, the text goes through
    // readAmountBox, which can report to the worker; without it, the text is read leniently and
    // silently, and a throw counts as unreadable. The piece path cannot fail, so a nullopt only
    // ever comes from the amount text. Every denomination is listed, zeros included, in the order
    // of denominations().
    TillCount c;
    const QString typed = m_amount->text().trimmed();
    if (!typed.isEmpty()) {
        if (tell) {
            c.oneAmount = money::readAmountBox(typed, std::nullopt, *m_prompter);
            if (!c.oneAmount)
                return std::nullopt;
        } else {
            try {
                c.oneAmount = money::readAmountLenient(typed);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
        return c;
    }
    const QList<Currency>& values = denominations();
    for (int i = 0; i < values.size(); ++i)
        c.pieces << qMakePair(values[i], m_pieces[i]->value());
    return c;
}

void TillCloseDialog::updateTotals()
{
    // Read silently because this runs on every keystroke: an unfinished amount only clears the
    // labels instead of raising a message.
    const std::optional<TillCount> c = readCount(false);
    for (QSpinBox* box : std::as_const(m_pieces))
        box->setEnabled(m_amount->text().trimmed().isEmpty());
    if (!c) {
        m_counted->clear();
        m_difference->clear();
        return;
    }
    m_counted->setText(amount(c->total()));
    // Positive means over, negative short: counted 105.00 against expected 100.00 shows 5.00.
    m_difference->setText(amount(c->total() - m_figures.expected()));
}

void TillCloseDialog::accept()
{
    // Read with tell so an unreadable amount is reported; focus goes back to the amount box, since
    // only its text can fail.
    const std::optional<TillCount> c = readCount(true);
    if (!c) {
        m_amount->setFocus();
        m_amount->selectAll();
        return;
    }
    m_count = c;
    QDialog::accept();
}

namespace {

void startShiftCommand(CommandContext& ctx)
{
    Session& session = ctx.session;
    // Checked before the dialog so no float is asked for needlessly. saveShiftStart checks again,
    // because another counter can open a shift in between, and it also refuses a shift closed
    // today.
    if (openShiftOf(session.db, session.login.wid)) {
        ctx.prompter.message(kCaptionSmallV, kShiftAlreadyOpen, Icon::Information);
        return;
    }
    TillStartDialog dialog(ctx.parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ShiftStartResult r = saveShiftStart(session, *dialog.openingFloat());
    if (!r.refusal.isEmpty()) {
        ctx.prompter.message(kCaptionSmallV, r.refusal, Icon::Information);
        return;
    }
    ctx.prompter.message(kCaptionSmallV,
                         QStringLiteral("Till shift started with an opening float of %1.").arg(amount(*dialog.openingFloat())),
                         Icon::Information);
}

void closeTillCommand(CommandContext& ctx)
{
    Session& session = ctx.session;
    const std::optional<TillShift> shift = openShiftOf(session.db, session.login.wid);
    if (!shift) {
        ctx.prompter.message(kCaptionSmallV, kNoOpenShift, Icon::Information);
        return;
    }
    // The figures shown run up to today, with voids up to the generator's present value.
    // postShiftClose works out the stored figures again when it closes, so voids posted while the
    // dialog is open still count.
    const TillFigures figures =
        tillFigures(session.db, *shift, session.today(), db::currentKey(session.db, QStringLiteral("GEN_DELTRANS_ID")));
    TillCloseDialog dialog(*shift, figures, ctx.parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A closed shift cannot be changed afterwards, hence the extra confirmation once the count is
    // accepted.
    if (!ctx.prompter.confirmYesNo(kCaptionSmallV, kCloseTillQuestion, Icon::Question))
        return;
    const CloseResult r = saveShiftClose(session, shift->shiftId, *dialog.count());
    if (!r.refusal.isEmpty()) {
        ctx.prompter.message(kCaptionSmallV, r.refusal, Icon::Warning);
        return;
    }
    // The report is built from r.shift, the row as the close stored it, not from the figures the
    // dialog showed.
    outputReport(tillReport(session, r.shift), ctx.parent);
}

} // namespace

void registerTillCommands(CommandRegistry& registry)
{
    registry.add(Command::StartShift, startShiftCommand);
    registry.add(Command::CloseTill, closeTillCommand);
}

} // namespace rk::reports
