/*
 * MemberSearchDialog shows the session's kept member index in a grid. refresh brings the index up
 * to date and lists every row. Each keystroke calls search, which narrows the kept rows in memory
 * without a query, and Ok copies ID and SUBSID from the current row. MemberNumberDialog looks the
 * typed ID up in the database on Ok. F2 or its Search button open a nested MemberSearchDialog
 * whose chosen ID only fills the edit, so Ok must still be pressed.
 */
#include "catalogue/members/memberpickerdialogs.h"
#include "widgets/gridsizing.h"
#include "catalogue/members/member.h"

#include "db/error.h"

#include <QComboBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace rk::catalogue {

// ---------------------------------------------------------------------------
// MemberSearchDialog

MemberSearchDialog::MemberSearchDialog(rk::Session& session, rk::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Select Customer"));

    // Columns: ID, FIRSTNAME, LASTNAME, INITIAL, SUBSID, TEL, EMAIL.
    m_model = new db::SearchTableModel({QStringLiteral("ID"), QStringLiteral("FirstName"), QStringLiteral("LastName"),
                                    QStringLiteral("Initial"), QStringLiteral("SUBSID"), QStringLiteral("Tel"),
                                    QStringLiteral("Email")},
                                   this);
    m_frame = rk::SearchWindowFrame::build(this, memberSearchFieldNames(), 0, 100, m_model);
    // Cancel does not become the default button when focused, so Enter never cancels by accident.
    m_frame.cancel->setAutoDefault(false);
    // ID, FirstName, LastName, Initial, SUBSID (hidden), Tel, Email (stretches).
    rk::sizeGridColumns(m_frame.grid, {9, 14, 16, 0, 0, 12, 0}, 6);
    resize(880, 500);

    m_frame.wire(this, [this](const QString&) { search(); }, [this] { refresh(); }, [this] { okClicked(); });

    // Fills the list before the dialog shows; if this fails, m_rows stays null and typing shows
    // nothing until a Refresh succeeds.
    refresh();
    m_frame.search->setFocus(); // the clerk types at once
}

MemberSearchField MemberSearchDialog::field() const
{
    // currentIndex() is -1 when nothing is selected; the clamp turns that into FirstName and any
    // index past the list into Id.
    return MemberSearchField(std::clamp(m_frame.field->currentIndex(), 0, int(MemberSearchField::Id)));
}

void MemberSearchDialog::showRows(std::vector<int> rows)
{
    m_model->show(m_rows, std::move(rows));
    // Shown in the order ID, FirstName, Initial, LastName, Tel, Email.
    QHeaderView* h = m_frame.grid->horizontalHeader();
    // Moves Initial (logical 3) to visual place 2; on later calls visualIndex(3) is already 2, so
    // the move changes nothing.
    h->moveSection(h->visualIndex(3), 2);
    m_frame.grid->setColumnHidden(kMemberSubsidColumn, true);
    m_frame.selectFirstRow();
}

void MemberSearchDialog::refresh()
{
    try {
        // The index belongs to the session, not the dialog, so the pointer stays good while the
        // session keeps it.
        m_rows = &keptMemberSearch(m_session);
    } catch (const db::Error& e) {
        db::report(m_prompter, e); // the list read before stays
        return;
    }
    // Lists all rows with an empty text, whatever is in the search box at the time.
    showRows(findMembers(*m_rows, field(), QString()));
}

void MemberSearchDialog::search()
{
    // Null until the first successful refresh; typing before that does nothing.
    if (m_rows)
        showRows(findMembers(*m_rows, field(), m_frame.search->text()));
}

void MemberSearchDialog::okClicked()
{
    const int row = m_frame.currentRow();
    // -1 when the grid has no current row.
    if (row < 0) {
        m_prompter.message(QStringLiteral("Subscriber"), QStringLiteral("No Subscriber Selected"), rk::Icon::Warning);
        return;
    }
    m_selectedId = m_model->text(row, kMemberIdColumn);
    m_selectedSubsid = m_model->text(row, kMemberSubsidColumn).toInt();
    accept();
}

// ---------------------------------------------------------------------------
// MemberNumberDialog

MemberNumberDialog::MemberNumberDialog(rk::Session& session, rk::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral(" "));
    m_number = new QLineEdit(this);
    // The member ID length; findMemberByNumber still checks the trimmed text with fitsMemberId.
    m_number->setMaxLength(60);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    // Enter in the number edit presses Ok and runs the lookup.
    m_ok->setDefault(true);
    m_searchButton = new QPushButton(QStringLiteral("Search (F2)..."), this);
    m_searchButton->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_searchButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter customer number:"), this));
    layout->addWidget(m_number);
    layout->addLayout(buttons);

    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &MemberNumberDialog::openSearch);
    connect(m_searchButton, &QPushButton::clicked, this, &MemberNumberDialog::openSearch);
    connect(m_ok, &QPushButton::clicked, this, &MemberNumberDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void MemberNumberDialog::openSearch()
{
    // The nested search reports through this dialog's prompter; a cancel leaves the edit
    // unchanged.
    MemberSearchDialog dialog(m_session, m_prompter, this);
    if (dialog.exec() == QDialog::Accepted)
        m_number->setText(dialog.selectedId());
    m_number->setFocus();
}

void MemberNumberDialog::okClicked()
{
    try {
        // The lookup trims the text and ignores letter case; text too long for an ID finds
        // nothing.
        if (const std::optional<int> subsid = findMemberByNumber(m_session.db, m_number->text())) {
            m_subsid = *subsid;
            accept();
            return;
        }
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        // A reported database error returns without the not-found message as well.
        return;
    }
    m_prompter.message(rk::kCaptionSmallV, kMemberNotFound, rk::Icon::Warning);
}

} // namespace rk::catalogue
