/*
 * The member dialog builds an edit box for each field of a Member and lays them out in two
 * columns. On Ok it copies the boxes into a copy of that Member and validates it through
 * MemberStore and the date reader. Only when both pass does the copy become member() and the
 * window accept; storing it is left to the caller. The picture buttons run a chosen or captured
 * file through keepPicture and then redisplay it. For an existing member, the balance and rental
 * counts come from memberStanding. Hooks set through setMemberWindowHooks decide which of the
 * history, ledger, rentals and capture buttons can be used, and they are looked up again at each
 * click.
 */
#include "catalogue/members/memberwindow.h"
#include "catalogue/members/memberpicture.h"
#include "catalogue/members/memberstanding.h"
#include "common/cardnumber.h"

#include "db/error.h"
#include "money/format.h"
#include "widgets/counterlabels.h"
#include "widgets/editboxes.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include "common/dates.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk::catalogue {

namespace {

// The hooks live in one function-local static made on first use. The setter and getter below both
// go through it, so every window reads the latest set.
MemberWindowHooks& hooksStore()
{
    static MemberWindowHooks hooks;
    return hooks;
}

// The locale's short date format, always with a four-digit year.
QString dateFormat()
{
    // For example, a short format of "M/d/yy" becomes "M/d/yyyy". A format that already has
    // "yyyy", or has no "yy" at all, comes back unchanged.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

} // namespace

// Replaces the whole set at once. A window that is already open keeps the button states it
// computed in its constructor, but its click handlers fetch the hooks anew.
void setMemberWindowHooks(MemberWindowHooks hooks) { hooksStore() = std::move(hooks); }
const MemberWindowHooks& memberWindowHooks() { return hooksStore(); }

QString memberDateText(const QDate& d)
{
    // A null or invalid date shows as an empty box, and readMemberDate reads an empty box back as
    // a null QDate, so "no date" survives the round trip.
    return d.isValid() ? QLocale().toString(d, dateFormat()) : QString();
}

std::optional<QDate> readMemberDate(const QString& text, const QDate& today)
{
    // Blank or spaces-only text means no date, which is a valid result distinct from nullopt, the
    // answer for text that is not a date. Anything else goes to readTypedDate with today passed
    // along.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    return rk::readTypedDate(t, today);
}

MemberWindow::MemberWindow(rk::Session& session, rk::Prompter& prompter, const Member& member, MemberMode mode,
                           QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter), m_member(member), m_mode(mode)
{
    setWindowTitle(QStringLiteral("Add/Edit Customer"));

    // Each factory makes the box a child of the dialog, so Qt deletes it with the window; the
    // maximum length caps what can be typed.
    auto line = [this](const QString& text, int maxLength) {
        auto* e = new QLineEdit(text, this);
        e->setMaxLength(maxLength);
        return e;
    };
    // Date boxes take at most 20 characters and show the expected format as their placeholder, the
    // same format memberDateText writes.
    auto date = [this](const QDate& d) {
        auto* e = new QLineEdit(memberDateText(d), this);
        e->setMaxLength(20);
        e->setPlaceholderText(dateFormat());
        return e;
    };
    // Tab moves the focus instead of typing a tab character, so the tab order set below also walks
    // through the address and comment boxes.
    auto text = [this](const QString& t) {
        auto* e = new QPlainTextEdit(t, this);
        e->setTabChangesFocus(true);
        rk::limitLength(e, 250);
        return e;
    };

    m_id = line(member.id, 60);
    m_firstName = line(member.firstName, 40);
    m_initial = line(member.initial, 1);
    m_lastName = line(member.lastName, 40);
    m_ssn = line(member.ssn, 40);
    m_email = line(member.email, 50);
    m_joinDate = date(member.joinDate);
    m_address = text(member.address);
    m_comment = text(member.comment);
    m_tel = line(member.tel, 30);
    // The stored password is a hash: the box starts empty and only a typed
    // password replaces it.
    m_password = line(QString(), 100);
    m_password->setEchoMode(QLineEdit::Password);
    m_noPassword = new QCheckBox(QStringLiteral("No password"), this);
    // Checking "No password" only greys the box out; okClicked still reads the box's text as
    // newPassword alongside the check box as clearPassword.
    connect(m_noPassword, &QCheckBox::toggled, m_password, [this](bool on) { m_password->setEnabled(!on); });
    // The card number is shown masked; a number typed over it is stored as
    // its last four digits.
    m_creditCard = line(rk::maskedCardNumber(member.creditCard), 50);
    m_ccExpiry = date(member.ccExpiry);
    m_expiry = date(member.expiryDate);
    m_dob = date(member.dob);
    // One box per custom slot; the count follows the size of m_dat, and the tab order below names
    // m_dat[0] to m_dat[3] one by one, so both must change together.
    for (std::size_t i = 0; i < m_dat.size(); ++i)
        m_dat[i] = line(member.dat[i], 100);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Cust. ID#"), m_id);
    left->addRow(QStringLiteral("First Name"), m_firstName);
    left->addRow(QStringLiteral("Middle Initial"), m_initial);
    left->addRow(QStringLiteral("Last Name"), m_lastName);
    left->addRow(QStringLiteral("Address"), m_address);
    left->addRow(QStringLiteral("Tel"), m_tel);
    left->addRow(QStringLiteral("Email"), m_email);
    left->addRow(QStringLiteral("SSN"), m_ssn);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_noPassword);
    left->addRow(QStringLiteral("Password"), passwordRow);
    left->addRow(QStringLiteral("Date of Birth"), m_dob);
    left->addRow(QStringLiteral("Joining Date"), m_joinDate);
    left->addRow(QStringLiteral("Credit Card no."), m_creditCard);
    left->addRow(QStringLiteral("Card Expiry Date"), m_ccExpiry);
    left->addRow(QStringLiteral("Next Membership fees due on:"), m_expiry);
    left->addRow(QStringLiteral("Comments"), m_comment);

    // The initial box gets the width of "MM" plus 24 pixels of frame. Date boxes get a sample long
    // date plus 40, and the two text boxes four lines plus 16.
    m_initial->setMaximumWidth(m_initial->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 24);
    for (QLineEdit* e : {m_joinDate, m_ccExpiry, m_expiry, m_dob})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00 May 0000")) + 40);
    for (QPlainTextEdit* e : {m_address, m_comment})
        e->setMaximumHeight(e->fontMetrics().lineSpacing() * 4 + 16);

    auto* custom = new QGroupBox(QStringLiteral("Custom Information"), this);
    auto* customForm = new QFormLayout(custom);
    for (std::size_t i = 0; i < m_dat.size(); ++i)
        customForm->addRow(QStringLiteral("Your Data %1:").arg(i + 1), m_dat[i]);

    m_picture = new QLabel(this);
    m_picture->setFixedSize(180, 180);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_editPicture = new QPushButton(QStringLiteral("&Edit Picture..."), this);
    // Alt+C is "&Cancel"; Alt+P captures, as in the photo window.
    m_capture = new QPushButton(QStringLiteral("Ca&pture..."), this);
    m_history = new QPushButton(QStringLiteral("Rental &History"), this);

    auto* balanceGroup = new QGroupBox(QStringLiteral("Account Balance"), this);
    m_balance = new QLabel(balanceGroup);
    m_modify = new QPushButton(QStringLiteral("&Modify..."), balanceGroup);
    auto* balanceRow = new QHBoxLayout(balanceGroup);
    balanceRow->addWidget(m_balance, 1);
    balanceRow->addWidget(m_modify);

    auto* rentalsGroup = new QGroupBox(QStringLiteral("Current Rentals"), this);
    m_current = new QLabel(rentalsGroup);
    m_due = new QLabel(rentalsGroup);
    m_view = new QPushButton(QStringLiteral("&View..."), rentalsGroup);
    auto* rentalsGrid = new QGridLayout(rentalsGroup);
    rentalsGrid->addWidget(new QLabel(QStringLiteral("Current Rentals:"), rentalsGroup), 0, 0);
    rentalsGrid->addWidget(m_current, 0, 1);
    rentalsGrid->addWidget(new QLabel(QStringLiteral("Due:"), rentalsGroup), 1, 0);
    rentalsGrid->addWidget(m_due, 1, 1);
    // The View button spans both rows of the third column, beside the current and due counts.
    rentalsGrid->addWidget(m_view, 0, 2, 2, 1);

    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(m_editPicture);
    pictureButtons->addWidget(m_capture);

    auto* right = new QVBoxLayout;
    right->addWidget(m_picture, 0, Qt::AlignHCenter);
    right->addLayout(pictureButtons);
    right->addWidget(m_history);
    right->addWidget(balanceGroup);
    right->addWidget(rentalsGroup);
    right->addWidget(custom);
    right->addStretch();

    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* columns = new QHBoxLayout;
    // The left column gets three parts of the width and the right column two.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    setMinimumWidth(800); // room for addresses and e-mail addresses in the left column

    // Tab walks the fields as they are shown: down the left column, then
    // the custom data, then the buttons.
    QWidget* order[] = {m_id,         m_firstName, m_initial,  m_lastName, m_address,    m_tel,
                        m_email,      m_ssn,       m_password, m_noPassword, m_dob,    m_joinDate,   m_creditCard,
                        m_ccExpiry,   m_expiry,    m_comment,  m_dat[0],   m_dat[1],     m_dat[2],
                        m_dat[3],     m_editPicture, m_capture, m_history, m_modify,     m_view,
                        m_ok,         cancel};
    // Links each widget to the next in the array, so the array order is the Tab order; a new field
    // has to be inserted into the array at its place to join the chain.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enable states are computed once, here. History, ledger and open-rental views need a stored
    // SUBSID, so they are enabled only for an existing member. Capture also works for a new member
    // because its file name comes from the ID box.
    const MemberWindowHooks& hooks = memberWindowHooks();
    const bool existing = m_mode == MemberMode::Existing;
    m_history->setEnabled(existing && bool(hooks.history));
    m_modify->setEnabled(existing && bool(hooks.ledger));
    m_view->setEnabled(existing && bool(hooks.currentRentals));
    m_capture->setEnabled(bool(hooks.capture));

    connect(m_ok, &QPushButton::clicked, this, &MemberWindow::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_editPicture, &QPushButton::clicked, this, &MemberWindow::editPictureClicked);
    connect(m_capture, &QPushButton::clicked, this, &MemberWindow::captureClicked);
    connect(m_modify, &QPushButton::clicked, this, &MemberWindow::modifyClicked);
    // The hook is looked up again at the click and called only if it is still set.
    connect(m_history, &QPushButton::clicked, this, [this] {
        if (const auto& h = memberWindowHooks().history)
            h(m_session, m_member.subsid, this);
    });
    connect(m_view, &QPushButton::clicked, this, [this] {
        if (const auto& h = memberWindowHooks().currentRentals)
            h(m_session, m_member.subsid, this);
    });

    showPicture();
    showStanding();
    // The ID box has the cursor with its (suggested) ID selected: a scanned
    // or typed card number replaces it.
    m_id->setFocus();
    m_id->selectAll();
}

QLineEdit* MemberWindow::dateEdit(const QString& which) const
{
    if (which == QLatin1String("join"))
        return m_joinDate;
    if (which == QLatin1String("ccexpiry"))
        return m_ccExpiry;
    if (which == QLatin1String("expiry"))
        return m_expiry;
    if (which == QLatin1String("dob"))
        return m_dob;
    return nullptr;
}

void MemberWindow::showPicture()
{
    // m_shownPicture holds the file only when the label actually displayed it; otherwise it is
    // empty, which is what shownPicture() reports.
    const QString file = pictureToShow(m_session.db, m_member.picFile, m_session.picturesDir);
    m_shownPicture = rk::showPicture(m_picture, file) ? file : QString();
}

void MemberWindow::showStanding()
{
    // For a new member the counts stay 0 and the balance is the one the Member carries. If
    // memberStanding throws, the error is reported and s keeps these defaults, because the
    // assignment never happens.
    MemberStanding s;
    s.balance = m_member.accBal;
    if (m_mode == MemberMode::Existing) {
        try {
            s = memberStanding(m_session.db, m_member.subsid, m_session.now());
        } catch (const db::Error& e) {
            db::report(m_prompter, e);
        }
    }
    m_current->setText(QString::number(s.currentRentals));
    m_due->setText(QString::number(s.dueRentals));
    m_balance->setText(money::formatMoney(s.balance, money::pattern::kAmount));
}

bool MemberWindow::readDates(Member& m)
{
    struct Field {
        QLineEdit* edit;
        QDate* target;
    };
    // Top to bottom, as the boxes stand in the window.
    const Field fields[] = {{m_dob, &m.dob}, {m_joinDate, &m.joinDate}, {m_ccExpiry, &m.ccExpiry},
                            {m_expiry, &m.expiryDate}};
    for (const Field& f : fields) {
        // Boxes are read in the order of the array using the session's today. The first unreadable
        // one stops the loop with a warning, gets the focus with its text selected, and makes the
        // function return false. Dates already written into m are then discarded along with m by
        // okClicked.
        const std::optional<QDate> d = readMemberDate(f.edit->text(), m_session.today());
        if (!d) {
            m_prompter.detailedMessage(rk::kCaptionSmallV,
                                       QStringLiteral("'%1' is not a valid date!").arg(f.edit->text().trimmed()),
                                       QStringLiteral("Type it as %1, %2.").arg(rk::typedDateForms(), rk::typedDateRange()), rk::Icon::Warning);
            f.edit->setFocus();
            f.edit->selectAll();
            return false;
        }
        *f.target = *d;
    }
    return true;
}

void MemberWindow::okClicked()
{
    // Starting from a copy of m_member carries over the fields that have no box, such as subsid,
    // picFile, accBal and the stored password hash.
    Member m = m_member;
    m.id = m_id->text();
    m.firstName = m_firstName->text();
    m.initial = m_initial->text();
    m.lastName = m_lastName->text();
    m.ssn = m_ssn->text();
    m.email = m_email->text();
    m.address = m_address->toPlainText();
    m.comment = m_comment->toPlainText();
    m.tel = m_tel->text();
    m.newPassword = m_password->text();
    m.clearPassword = m_noPassword->isChecked();
    // If the box still shows the masked form of the number as opened, the stored number is kept.
    // Any other text, empty included, replaces it.
    if (m_creditCard->text() != rk::maskedCardNumber(m_member.creditCard))
        m.creditCard = m_creditCard->text();
    for (std::size_t i = 0; i < m_dat.size(); ++i)
        m.dat[i] = m_dat[i]->text();

    MemberStore store(m_session);
    bool valid = false;
    try {
        // validate may rewrite m.id, for instance trimming it. A database error is reported and
        // counts as not valid.
        valid = store.validate(m, m_mode, m_prompter);
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
    m_id->setText(m.id); // trimmed, as it will be stored
    if (!valid) {
        m_id->setFocus();
        return;
    }
    // Dates are checked only after validate passes. m_member changes only when both checks pass,
    // so a failed Ok leaves member() as it was.
    if (!readDates(m))
        return;
    m_member = m;
    accept();
}

void MemberWindow::editPictureClicked()
{
    // A chooser set through setPictureChooser replaces the file dialog. An empty result means
    // nothing was chosen.
    const QString file = m_chooser ? m_chooser()
                                   : QFileDialog::getOpenFileName(this, QString(), m_session.picturesDir,
                                                                  kPictureFilter);
    // When keepPicture refuses, picFile and the shown picture stay as they were.
    if (file.isEmpty() || !keepPicture(file))
        return;
    m_member.picFile = file;
    showPicture();
}

bool MemberWindow::keepPicture(const QString& file)
{
    // Every counter of the store shows it: the store keeps it. A file that
    // cannot be read is taken as a name only (no picture shows), as before.
    if (!QFileInfo(file).isFile())
        return true;
    try {
        // storeMemberPicture returns an empty string when the picture was kept, otherwise the
        // reason, which is shown as a warning.
        const QString refusal = storeMemberPicture(m_session.db, file, m_session.picturesDir);
        if (!refusal.isEmpty()) {
            m_prompter.message(rk::kCaptionCapitalV, refusal, rk::Icon::Warning);
            return false;
        }
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        return false;
    }
    return true;
}

void MemberWindow::captureClicked()
{
    const auto& capture = memberWindowHooks().capture;
    if (!capture)
        return;
    // The file name is built from the ID box as it reads now, not from the stored ID.
    // capturedPictureFile trims it and turns path separators into underscores.
    const QString file = capturedPictureFile(m_session.picturesDir, m_id->text());
    // picFile changes only when the capture hook reports a saved picture and keepPicture keeps it.
    if (capture(m_session, file, this) && keepPicture(file)) {
        m_member.picFile = file;
        showPicture();
    }
}

void MemberWindow::modifyClicked()
{
    const auto& ledger = memberWindowHooks().ledger;
    if (!ledger)
        return;
    // The button being enabled only means the hook is set; the right to see accounts is checked
    // here, at each click.
    if (!m_session.allowed(rk::Right::Accounts)) {
        m_prompter.message(rk::kCaptionCapitalV, QStringLiteral("You do not have rights to access accounts!"),
                           rk::Icon::Information);
        return;
    }
    // The ledger may change the balance, so it is read again from the store once the ledger
    // returns; the rental counts are not refreshed. On a read error the previous accBal is shown
    // again.
    ledger(m_session, m_member.subsid, this);
    try {
        m_member.accBal = memberStanding(m_session.db, m_member.subsid, m_session.now()).balance;
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
    m_balance->setText(money::formatMoney(m_member.accBal, money::pattern::kAmount));
}

} // namespace rk::catalogue
