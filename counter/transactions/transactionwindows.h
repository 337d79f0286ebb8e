#pragma once
// "Select transaction" (the picker of a transaction key) and "Details for
// Transaction N" (its lines), and the view and void commands.

#include "counter/transactions/transactions.h"
#include "session/commands.h"
#include "session/session.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace rk::transactions {

// The newest transactions in an editable list; the clerk picks one or
// types its number. The list loads further pages as it is scrolled down.
class TransactionPicker : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPage = 500;

    TransactionPicker(Session& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);
    QComboBox* keyBox() const { return m_key; }
    QPushButton* okButton() const { return m_ok; }
    // The chosen key, once accepted.
    std::optional<qint64> chosen() const { return m_chosen; }
    // The next page of older keys.
    void loadMore();
    void accept() override;

private:
    Session& m_session;
    OwnOrGivenPrompter m_prompter;
    QComboBox* m_key = nullptr;
    QPushButton* m_ok = nullptr;
    std::optional<qint64> m_chosen;
    bool m_allLoaded = false;
};

// The picker on its own: the chosen key, or nullopt when cancelled.
std::optional<qint64> pickTransaction(Session& session, QWidget* parent);

class TransactionWindow : public QDialog {
    Q_OBJECT
public:
    TransactionWindow(const TransactionView& view, QWidget* parent = nullptr);
    QTreeWidget* lineList() const { return m_lines; }
    QLabel* customerLabel() const { return m_customer; }
    QPushButton* reprintButton() const { return m_reprint; }
    // "&Reprint receipt" runs `reprint`; without one the button is hidden.
    void setReprint(std::function<void()> reprint);

private:
    QTreeWidget* m_lines = nullptr;
    QPushButton* m_reprint = nullptr;
    std::function<void()> m_reprintAction;
    QLabel* m_customer = nullptr;
};

// "&View Transaction..." and "Void &Transaction...".
void registerTransactionCommands(CommandRegistry& registry);

} // namespace rk::transactions
