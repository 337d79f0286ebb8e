#pragma once
// "Account Status": one member's ledger with the totals per kind and the
// balance; "New Item..." adds an entry through "New Account Item", "Void
// Item" removes the selected one. Opened from the "&Modify..." button of
// the member and rental windows (openAccountWindow).

#include "counter/accounts/accounts.h"
#include "session/session.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace rk::accounts {

// "New Account Item": the kind, the amount, a comment and "Apply tax".
// OK with an amount that is no number says "Invalid amount entered!" and
// stays open with the amount selected.
class AccountItemDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccountItemDialog(Prompter* prompter = nullptr, QWidget* parent = nullptr);

    QRadioButton* typeButton(code::AccountEntry type) const;
    QLineEdit* amountBox() const { return m_amount; }
    QLineEdit* commentBox() const { return m_comment; }
    QCheckBox* applyTaxBox() const { return m_applyTax; }
    // How a credit was paid: Cash, Credit Card, Debit Card, Other, or Not
    // paid (a correction); enabled for a credit only.
    QComboBox* paidByBox() const { return m_paidBy; }
    QPushButton* okButton() const { return m_ok; }

    // The item as entered; valid once OK accepted it.
    const NewItem& item() const { return m_item; }

    void accept() override;

private:
    OwnOrGivenPrompter m_prompter;
    QButtonGroup* m_type = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_comment = nullptr;
    QCheckBox* m_applyTax = nullptr;
    QComboBox* m_paidBy = nullptr;
    QPushButton* m_ok = nullptr;
    NewItem m_item;
};

class AccountWindow : public QDialog {
    Q_OBJECT
public:
    // The figures of the summary panel, top to bottom.
    enum Figure { Credit, LateFines, Arrears, Tax1, Tax2, Balance, kFigureCount };
    enum Column { kDate, kItem, kAmount, kTax1, kTax2, kComment, kColumnCount };

    AccountWindow(Session& session, int subsId, QWidget* parent = nullptr, Prompter* prompter = nullptr);

    QTreeWidget* entryList() const { return m_list; }
    QLabel* figure(Figure f) const { return m_figures[size_t(f)]; }
    QLabel* figureCaption(Figure f) const { return m_captions[size_t(f)]; }
    QPushButton* newItemButton() const { return m_newItem; }
    QPushButton* voidButton() const { return m_void; }
    // The ACCID of each listed row, top to bottom.
    std::vector<int> listedEntries() const;

    // "New Item...": the dialog, then the entry.
    void newItem();
    // "Void Item": the selected entry removed at once; nothing without a selection.
    void voidItem();

private:
    // Reads the ledger again; the entry `accId` becomes the current row,
    // selected when `select`.
    void load(int accId = 0, bool select = true);
    void selectionChanged();

    Session& m_session;
    int m_subsId;
    Prompter* m_given;
    OwnOrGivenPrompter m_prompter;
    MemberLedger m_ledger;
    QLabel* m_member = nullptr;
    QTreeWidget* m_list = nullptr;
    std::array<QLabel*, kFigureCount> m_captions{};
    std::array<QLabel*, kFigureCount> m_figures{};
    QPushButton* m_newItem = nullptr;
    QPushButton* m_void = nullptr;
};

// The "&Modify..." of the member and rental windows: without the worker's
// accounts right "You do not have rights to access accounts!" and nothing
// opens; else "Account Status" for the member, modally. True when it
// opened. The caller reads the member's balance again afterwards.
bool openAccountWindow(Session& session, int subsId, QWidget* parent, Prompter* prompter = nullptr);

} // namespace rk::accounts
