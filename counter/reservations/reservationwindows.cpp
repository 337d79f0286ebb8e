/*
 * Builds the two reservation dialogs on top of ReservationEntry and ReservationList. The entry
 * dialog keeps a ReservationDraft in step with its boxes. Enter in the member or reference box
 * runs a look-up through an event filter, and the search buttons go through replaceable search
 * callbacks. Changing the date or the "Days:" entry derives the length again from closing days
 * loaded once at construction. OK submits the draft and closes only when a RESID comes back. The
 * list dialog copies ReservationList's rows into a seven-column table. It reads them again on
 * range edits, on show, after New and after Delete, and announces a Reservations change whenever
 * it closes.
 */
#include "counter/reservations/reservationwindows.h"

#include "catalogue/items/itemsearchdialog.h"
#include "catalogue/members/memberpicker.h"
#include "session/session.h"
#include "db/error.h"
#include "widgets/editboxes.h"
#include "widgets/widgetprompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rk::reservations {

namespace {

// Every button in both windows is made here, so none of them takes Enter as the default except
// where setDefault says so.
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false); // Enter in a box looks up, it does not close the window
    return b;
}

// Shows dates in the default locale's short format, with a calendar popup.
QDateEdit* dateEdit(const QDate& date, QWidget* parent)
{
    auto* e = new QDateEdit(date, parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    return e;
}

// A prompter passed in (as in tests) is used as it is. Otherwise a WidgetPrompter on `window` is
// created and owned through `own`. This runs from the initializer list, so `own` must already be
// constructed, and the entry and list members built after it rely on the returned reference.
Prompter& promptOn(std::unique_ptr<Prompter>& own, Prompter* given, QWidget* window)
{
    if (given)
        return *given;
    own = std::make_unique<WidgetPrompter>(window);
    return *own;
}

} // namespace

// ---- ReservationDialog ----------------------------------------------------

ReservationDialog::ReservationDialog(Session& session, const QDate& dateRequired, QWidget* parent, Prompter* prompter)
    : QDialog(parent),
      m_session(session),
      m_prompter(promptOn(m_ownPrompter, prompter, this)),
      m_entry(session, m_prompter),
      m_closing(pricing::ClosingDays::load(session.db)),
      m_memberSearch([](Session& s, QWidget* w) { return rk::catalogue::searchMember(s, w); }),
      m_itemSearch([](Session& s, QWidget* w) { return rk::catalogue::searchItem(s, w); })
{
    setWindowTitle(QStringLiteral("New Reservation"));
    setModal(true);

    m_memberId = new QLineEdit(this);
    // The box holds at most kReferenceLength characters, the same limit lookUpMember enforces.
    m_memberId->setMaxLength(text::kReferenceLength);
    m_firstName = rk::shownOnlyBox(this);
    m_lastName = rk::shownOnlyBox(this);
    m_ref = new QLineEdit(this);
    m_ref->setMaxLength(text::kReferenceLength);
    m_title = rk::shownOnlyBox(this);
    // The date box starts on the date passed in; the draft is seeded from the same value below.
    m_date = dateEdit(dateRequired, this);
    m_days = new QComboBox(this);
    m_days->addItems(lengthNames());
    m_memberSearchButton = button(QStringLiteral("&Search..."), this);
    m_itemSearchButton = button(QStringLiteral("S&earch..."), this);
    m_ok = button(QStringLiteral("&OK"), this);
    m_cancel = button(QStringLiteral("&Cancel"), this);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Member ID"), this), row, 0);
    grid->addWidget(m_memberId, row, 1);
    grid->addWidget(m_memberSearchButton, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Firstname"), this), row, 0);
    grid->addWidget(m_firstName, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Lastname"), this), row, 0);
    grid->addWidget(m_lastName, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Film Ref"), this), row, 0);
    grid->addWidget(m_ref, row, 1);
    grid->addWidget(m_itemSearchButton, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Title"), this), row, 0);
    grid->addWidget(m_title, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Date required"), this), row, 0);
    grid->addWidget(m_date, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Days:"), this), row, 0);
    grid->addWidget(m_days, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // Column 1 is at least 16 'M' widths wide and takes any extra width.
    grid->setColumnMinimumWidth(1, m_memberId->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // setCurrentIndex does not emit QComboBox::activated, so lengthChosen does not run for this
    // initial value.
    m_draft.dateRequired = dateRequired;
    m_draft.length = lengthForDate(m_closing, dateRequired);
    m_days->setCurrentIndex(m_draft.length);

    // A scanned member card, then a scanned copy, then Enter: "&OK".
    m_ok->setDefault(true);
    // The filter sends Enter in these two boxes to the look-ups instead of to the default OK
    // button.
    m_memberId->installEventFilter(this);
    m_ref->installEventFilter(this);
    connect(m_memberSearchButton, &QPushButton::clicked, this, [this] {
        // Without any member, the button does nothing and shows no message.
        if (!anyMember(m_session.db))
            return;
        // A negative result means nothing was picked. setMember can still fail if the member was
        // deleted meanwhile.
        const int subsId = m_memberSearch(m_session, this);
        if (subsId >= 0 && m_entry.setMember(m_draft, subsId))
            showMember();
    });
    connect(m_itemSearchButton, &QPushButton::clicked, this, [this] {
        if (!anyItem(m_session.db))
            return;
        const int filmId = m_itemSearch(m_session, this);
        // chooseItem may ask about an inactive copy; answering No leaves the boxes as they were.
        if (filmId >= 0 && m_entry.chooseItem(m_draft, filmId))
            showItem();
    });
    // dateChanged fires on every edit, including partial typing, so each intermediate date resets
    // "Days:".
    connect(m_date, &QDateEdit::dateChanged, this, &ReservationDialog::dateChanged);
    // activated fires only on a user's choice, so the setCurrentIndex calls in dateChanged and
    // lengthChosen do not re-enter lengthChosen.
    connect(m_days, &QComboBox::activated, this, &ReservationDialog::lengthChosen);
    connect(m_ok, &QPushButton::clicked, this, &ReservationDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ReservationDialog::~ReservationDialog() = default;

bool ReservationDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Return and keypad Enter in the two boxes are consumed. Every other key and widget goes to
    // the base filter.
    if ((watched == m_memberId || watched == m_ref) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_memberId)
                memberEntered();
            else
                itemEntered();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReservationDialog::memberEntered()
{
    if (m_memberId->text().trimmed().isEmpty()) {
        m_ref->setFocus(); // nothing typed: on to the item
        return;
    }
    // On success the box shows the stored ID and focus moves to the reference box, ready for the
    // next scan.
    if (m_entry.lookUpMember(m_draft, m_memberId->text())) {
        showMember();
        m_ref->setFocus();
        m_ref->selectAll();
    } else {
        m_memberId->setFocus();
        m_memberId->selectAll(); // the next scan replaces it
    }
}

void ReservationDialog::itemEntered()
{
    // An empty reference skips the look-up and moves on to the date, as Tab would.
    if (m_ref->text().trimmed().isEmpty()) {
        m_date->setFocus(Qt::TabFocusReason);
        return;
    }
    if (m_entry.lookUpItem(m_draft, m_ref->text())) {
        showItem();
        m_date->setFocus(Qt::TabFocusReason); // as Tab would; Enter there presses "&OK"
    } else {
        m_ref->setFocus();
        m_ref->selectAll();
    }
}

void ReservationDialog::showMember()
{
    // All three boxes are set from the draft, so they always show the member the draft holds.
    m_memberId->setText(m_draft.memberId);
    m_firstName->setText(m_draft.firstName);
    m_lastName->setText(m_draft.lastName);
}

void ReservationDialog::showItem()
{
    m_ref->setText(m_draft.ref);
    m_title->setText(m_draft.title);
}

void ReservationDialog::dateChanged(const QDate& date)
{
    m_draft.dateRequired = date;
    // A new date discards the earlier choice. For example, "3 days" chosen, then a non-weekend
    // date picked, resets the box to "1 day".
    m_draft.length = lengthForDate(m_closing, date);
    m_days->setCurrentIndex(m_draft.length);
}

void ReservationDialog::lengthChosen(int index)
{
    // For example, "Weekend" (7) picked for a Tuesday gives 0, and the box is set back to "1 day".
    m_draft.length = acceptedLength(m_closing, m_draft.dateRequired, index);
    if (m_draft.length != index)
        m_days->setCurrentIndex(m_draft.length);
}

void ReservationDialog::accept()
{
    // The date and length are read from the widgets at the moment OK is pressed, so the draft
    // matches what is shown.
    m_draft.dateRequired = m_date->date();
    m_draft.length = m_days->currentIndex();
    try {
        const std::optional<int> resId = m_entry.submit(m_draft);
        // A refused check or save has already shown its message; the dialog stays open for a
        // correction.
        if (!resId)
            return;
        m_resId = *resId;
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
        return;
    }
    // The dialog closes only after m_resId holds the new reservation.
    QDialog::accept();
}

// ---- ReservationListWindow ------------------------------------------------

ReservationListWindow::ReservationListWindow(Session& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent),
      m_session(session),
      m_prompter(promptOn(m_ownPrompter, prompter, this)),
      m_list(session, m_prompter),
      m_newEntry([](Session& s, QWidget* w) {
          // The default New action opens a fresh entry dialog on today and reports whether a
          // reservation was posted.
          ReservationDialog dlg(s, s.today(), w);
          return dlg.exec() == QDialog::Accepted;
      })
{
    setWindowTitle(QStringLiteral("View/Modify Reservations"));
    setModal(true);

    // The range boxes start from ReservationList's first range, today to today.
    m_from = dateEdit(m_list.from(), this);
    m_to = dateEdit(m_list.to(), this);
    // Seven columns, whose order must match the cells array in fillGrid.
    m_grid = new QTableWidget(0, 7, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Return Date"), QStringLiteral("Item Ref"),
                                       QStringLiteral("Title"), QStringLiteral("Cust ID#"), QStringLiteral("Firstname"),
                                       QStringLiteral("lastname")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line a row; the title takes what the other columns leave.
    m_grid->setWordWrap(false);
    // Rows are the font height plus 8 pixels tall.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    // Column 3 (Title) stretches, so fillGrid skips it when it sizes columns to their contents.
    m_grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_grid->verticalHeader()->setVisible(false);
    // Alt+N, Alt+D and Alt+C from the list, without Tab across the window.
    m_new = button(QStringLiteral("&New..."), this);
    m_delete = button(QStringLiteral("&Delete..."), this);
    m_close = button(QStringLiteral("&Close..."), this);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Date Range To Show:"), this));
    range->addWidget(new QLabel(QStringLiteral("From:"), this));
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("To:"), this));
    range->addWidget(m_to);
    range->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(820, 420);

    // The first fill comes before the connections, so the boxes' initial dates do not trigger
    // applyRange.
    fillGrid();
    connect(m_from, &QDateEdit::dateChanged, this, &ReservationListWindow::applyRange);
    connect(m_to, &QDateEdit::dateChanged, this, &ReservationListWindow::applyRange);
    connect(m_new, &QPushButton::clicked, this, &ReservationListWindow::newClicked);
    connect(m_delete, &QPushButton::clicked, this, &ReservationListWindow::deleteClicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

ReservationListWindow::~ReservationListWindow() = default;

void ReservationListWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reads the rows again on each show, since rows read at construction can be out of date by the
    // time the window is shown.
    applyRange();
}

void ReservationListWindow::applyRange()
{
    // If setRange refuses, it has already shown its message, and the grid keeps the old rows.
    if (m_list.setRange(m_from->date(), m_to->date()))
        fillGrid();
}

void ReservationListWindow::fillGrid()
{
    const QList<ReservationRow>& rows = m_list.rows();
    const QLocale locale;
    // The row count is trimmed or extended, and each cell gets a new item, so stale rows never
    // remain.
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ReservationRow& row = rows[r];
        const QString cells[] = {locale.toString(row.rentalDate, QLocale::ShortFormat),
                                 locale.toString(row.dueDate, QLocale::ShortFormat),
                                 row.ref, row.title, row.memberId, row.firstName, row.lastName};
        for (int c = 0; c < 7; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Each column except Title is sized to its contents plus 16 pixels.
    for (int c = 0; c < 7; ++c)
        if (c != 3) {
            m_grid->resizeColumnToContents(c);
            m_grid->setColumnWidth(c, m_grid->columnWidth(c) + 16);
        }
    // The first row is selected only when nothing is current, so an existing selection survives a
    // refill.
    if (!rows.isEmpty() && m_grid->currentRow() < 0)
        m_grid->setCurrentCell(0, 0);
}

void ReservationListWindow::newClicked()
{
    // The list is refreshed only when a reservation was actually posted.
    if (m_newEntry(m_session, this)) {
        m_list.refresh();
        fillGrid();
    }
}

void ReservationListWindow::deleteClicked()
{
    if (m_list.rows().isEmpty())
        return;
    // With no current row, Delete acts on the first row; deleteRow still asks for confirmation.
    const int row = m_grid->currentRow() < 0 ? 0 : m_grid->currentRow();
    try {
        if (m_list.deleteRow(row))
            fillGrid();
    } catch (const db::Error& e) {
        db::report(m_prompter, e);
    }
}

void ReservationListWindow::done(int result)
{
    // Close, Escape and accept or reject all go through done, so Reservations is announced on
    // every close, whether or not anything changed.
    m_session.changed(Table::Reservations);
    QDialog::done(result);
}

} // namespace rk::reservations
