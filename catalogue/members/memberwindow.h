#pragma once
// "Add/Edit Customer": every field of the member, the picture, the balance
// and the current and due rental counts. "&Ok" validates (MemberStore::
// validate and the dates) and closes; the caller stores the member.

#include "catalogue/members/member.h"

#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class QCheckBox;

namespace rk::catalogue {

// What the member window opens that other parts of the program provide.
// A button whose hook is not set stays disabled; "Rental &History",
// "&Modify..." and "&View..." are also disabled for a new member.
struct MemberWindowHooks {
    using MemberAction = std::function<void(rk::Session&, int subsid, QWidget* parent)>;
    MemberAction history;        // "Rental &History": the member's rental history
    MemberAction ledger;         // "&Modify...": the member's account ledger
    MemberAction currentRentals; // "&View...": the member's open rentals
    // "Ca&pture...": takes a picture into `file`; true when one was saved.
    std::function<bool(rk::Session&, const QString& file, QWidget* parent)> capture;
};
void setMemberWindowHooks(MemberWindowHooks hooks);
const MemberWindowHooks& memberWindowHooks();

class MemberWindow : public QDialog {
    Q_OBJECT
public:
    MemberWindow(rk::Session& session, rk::Prompter& prompter, const Member& member, MemberMode mode,
                 QWidget* parent = nullptr);

    // The member as edited (valid after "&Ok" accepted the window).
    const Member& member() const { return m_member; }

    // Chooses the file for "&Edit Picture..." (a file dialog by default).
    void setPictureChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }

    QLineEdit* idEdit() const { return m_id; }
    QLineEdit* firstNameEdit() const { return m_firstName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* creditCardEdit() const { return m_creditCard; }
    QCheckBox* noPasswordBox() const { return m_noPassword; }
    QLineEdit* dateEdit(const QString& which) const; // "join", "ccexpiry", "expiry", "dob"
    QLabel* pictureLabel() const { return m_picture; }
    QLabel* balanceLabel() const { return m_balance; }
    QLabel* currentLabel() const { return m_current; }
    QLabel* dueLabel() const { return m_due; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* editPictureButton() const { return m_editPicture; }
    QPushButton* captureButton() const { return m_capture; }
    QPushButton* historyButton() const { return m_history; }
    QPushButton* modifyButton() const { return m_modify; }
    QPushButton* viewButton() const { return m_view; }

    // The picture shown, "" when none ("(No picture)").
    QString shownPicture() const { return m_shownPicture; }

private:
    void okClicked();
    void editPictureClicked();
    // Puts a picture into the store; false (the reason shown) when not kept.
    bool keepPicture(const QString& file);
    void captureClicked();
    void modifyClicked();
    void showPicture();
    void showStanding();
    bool readDates(Member& m);

    rk::Session& m_session;
    rk::Prompter& m_prompter;
    Member m_member;
    MemberMode m_mode;
    std::function<QString()> m_chooser;
    QString m_shownPicture;

    QLineEdit* m_id = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_initial = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_ssn = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_joinDate = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QLineEdit* m_tel = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_noPassword = nullptr;
    QLineEdit* m_creditCard = nullptr;
    QLineEdit* m_ccExpiry = nullptr;
    QLineEdit* m_expiry = nullptr;
    QLineEdit* m_dob = nullptr;
    std::array<QLineEdit*, 4> m_dat{};
    QLabel* m_picture = nullptr;
    QLabel* m_balance = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_due = nullptr;
    QPushButton* m_editPicture = nullptr;
    QPushButton* m_capture = nullptr;
    QPushButton* m_history = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_ok = nullptr;
};

// The date text of the member window ("" for no date) and its reading:
// the locale's short format with a four-digit year, or yyyy-MM-dd. An
// invalid text gives nullopt; an empty one an invalid (null) QDate.
QString memberDateText(const QDate& d);
std::optional<QDate> readMemberDate(const QString& text, const QDate& today = {});

} // namespace rk::catalogue
