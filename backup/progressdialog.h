#pragma once
// The progress window of a backup or restore: the percentage followed by
// "% completed", a bar from 0 to 100 and "Cancel". No title-bar buttons;
// Esc is "Cancel".

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rk::backup {

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    // Bar at 0, percentage "0", `caption`, shown (not modal to the loop: the
    // work runs on this thread and lets events through on each step).
    void start(const QString& caption);
    // Sets the bar and the percentage and lets events through; false once
    // "Cancel" was pressed. At 100 the window closes.
    bool step(int percent);
    bool cancelled() const { return m_cancelled; }

    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* percentLabel() const { return m_percent; }
    QProgressBar* bar() const { return m_bar; }

protected:
    void reject() override;

private:
    QLabel* m_percent;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};

} // namespace rk::backup
