#pragma once
// "Start Till Shift" (the opening float) and "Close Till" (the drawer
// counted by denomination or as one amount, against the expected cash),
// and their two commands.

#include "reports/till.h"
#include "session/commands.h"
#include "widgets/widgetprompter.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace rk::reports {

class TillStartDialog : public QDialog {
    Q_OBJECT
public:
    explicit TillStartDialog(QWidget* parent = nullptr, Prompter* prompter = nullptr);
    QLineEdit* floatEdit() const { return m_float; }
    QPushButton* okButton() const { return m_ok; }
    std::optional<money::Currency> openingFloat() const { return m_value; }
    void accept() override;

private:
    OwnOrGivenPrompter m_prompter;
    QLineEdit* m_float = nullptr;
    QPushButton* m_ok = nullptr;
    std::optional<money::Currency> m_value;
};

class TillCloseDialog : public QDialog {
    Q_OBJECT
public:
    TillCloseDialog(const TillShift& shift, const TillFigures& figures, QWidget* parent = nullptr,
                    Prompter* prompter = nullptr);
    // One box per denomination, in the order of denominations().
    const QList<QSpinBox*>& pieceBoxes() const { return m_pieces; }
    QLineEdit* amountEdit() const { return m_amount; }
    QLabel* countedLabel() const { return m_counted; }
    QLabel* differenceLabel() const { return m_difference; }
    QPushButton* closeButton() const { return m_close; }
    // The count, once accepted.
    std::optional<TillCount> count() const { return m_count; }
    void accept() override;

private:
    std::optional<TillCount> readCount(bool tell);
    void updateTotals();

    OwnOrGivenPrompter m_prompter;
    TillFigures m_figures;
    QList<QSpinBox*> m_pieces;
    QLineEdit* m_amount = nullptr;
    QLabel* m_counted = nullptr;
    QLabel* m_difference = nullptr;
    QPushButton* m_close = nullptr;
    std::optional<TillCount> m_count;
};

// "Start Till S&hift..." and "&Close Till...".
void registerTillCommands(CommandRegistry& registry);

inline const QString kCloseTillQuestion =
    QStringLiteral("Close the till now? A closed shift cannot be changed afterwards.");

} // namespace rk::reports
