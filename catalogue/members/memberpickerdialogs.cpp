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

namespace catalogue {

namespace {

void showError(rk::Prompter& prompter, const db::Error& e)
{
    prompter.message(QStringLiteral("Reel Keeper"), e.message(), rk::Icon::Error);
}

} // namespace

// ---------------------------------------------------------------------------
// MemberSearchDialog

MemberSearchDialog::MemberSearchDialog(rk::Session& session, rk::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_session(session), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Select Customer"));

    m_field = new QComboBox(this);
    m_field->addItems(memberSearchFieldNames());
    m_field->setCurrentIndex(0);
    m_search = new QLineEdit(this);
    m_search->setMaxLength(100);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), this);
    auto* filter = new QPushButton(QStringLiteral("Filter"), this);
    filter->setAutoDefault(false);
    m_refresh->setAutoDefault(false);

    // Columns: ID, FIRSTNAME, LASTNAME, INITIAL, SUBSID, TEL, EMAIL.
    m_model = new SearchTableModel({QStringLiteral("ID"), QStringLiteral("FirstName"), QStringLiteral("LastName"),
                                    QStringLiteral("Initial"), QStringLiteral("SUBSID"), QStringLiteral("Tel"),
                                    QStringLiteral("Email")},
                                   this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // ID, FirstName, LastName, Initial, SUBSID (hidden), Tel, Email (stretches).
    rk::sizeGridColumns(m_grid, {9, 14, 16, 0, 0, 12, 0}, 6);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Field"), this));
    top->addWidget(m_field);
    top->addWidget(new QLabel(QStringLiteral("Search"), this));
    top->addWidget(m_search, 1);
    top->addWidget(m_refresh);
    top->addWidget(filter);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(880, 500);

    connect(m_search, &QLineEdit::textChanged, this, &MemberSearchDialog::search);
    connect(m_field, &QComboBox::currentIndexChanged, this, &MemberSearchDialog::search);
    connect(m_refresh, &QPushButton::clicked, this, &MemberSearchDialog::refresh);
    connect(m_ok, &QPushButton::clicked, this, &MemberSearchDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &MemberSearchDialog::okClicked);

    refresh();
}

MemberSearchField MemberSearchDialog::field() const
{
    return MemberSearchField(std::clamp(m_field->currentIndex(), 0, int(MemberSearchField::Id)));
}

void MemberSearchDialog::showRows(std::vector<int> rows)
{
    m_model->show(&m_rows, std::move(rows));
    // Shown in the order ID, FirstName, Initial, LastName, Tel, Email.
    QHeaderView* h = m_grid->horizontalHeader();
    h->moveSection(h->visualIndex(3), 2);
    m_grid->setColumnHidden(kMemberSubsidColumn, true);
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void MemberSearchDialog::refresh()
{
    try {
        loadMemberSearch(m_session.db, m_rows);
    } catch (const db::Error& e) {
        showError(m_prompter, e); // the list read before stays
        return;
    }
    showRows(findMembers(m_rows, field(), QString()));
}

void MemberSearchDialog::search()
{
    showRows(findMembers(m_rows, field(), m_search->text()));
}

void MemberSearchDialog::okClicked()
{
    if (m_model->rowCount() == 0) {
        m_prompter.message(QStringLiteral("Subscriber"), QStringLiteral("No Subscriber Selected"), rk::Icon::Warning);
        return;
    }
    int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    row = std::clamp(row, 0, m_model->rowCount() - 1);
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
    m_number->setMaxLength(60);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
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
    MemberSearchDialog dialog(m_session, m_prompter, this);
    if (dialog.exec() == QDialog::Accepted)
        m_number->setText(dialog.selectedId());
    m_number->setFocus();
}

void MemberNumberDialog::okClicked()
{
    try {
        if (const std::optional<int> subsid = findMemberByNumber(m_session.db, m_number->text())) {
            m_subsid = *subsid;
            accept();
            return;
        }
    } catch (const db::Error& e) {
        showError(m_prompter, e);
        return;
    }
    m_prompter.message(rk::kCaptionQuorvane, kMemberNotFound, rk::Icon::Warning);
}

} // namespace catalogue
