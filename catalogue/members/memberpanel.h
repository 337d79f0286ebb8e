#pragma once
// The "Customer" box the rental and renewal windows show at the top: the
// member's name, address, number, telephone, e-mail, dates, the two free
// data fields and the picture.

#include <QGroupBox>

class QLabel;
class QVBoxLayout;

namespace rk {
struct Session;
}

namespace rk::catalogue {

class MemberPanel : public QGroupBox {
public:
    explicit MemberPanel(QWidget* parent);

    // Shows the member's record; false (and nothing changed) when the
    // member is gone.
    bool load(Session& session, int subsId);

    // The column under the member's facts, for a window's own buttons.
    QVBoxLayout* textColumn() const { return m_text; }
    QLabel* pictureLabel() const { return m_picture; }

private:
    QLabel* m_name = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_memberId = nullptr;
    QLabel* m_tel = nullptr;
    QLabel* m_joined = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_feeDue = nullptr;
    QLabel* m_dat1 = nullptr;
    QLabel* m_dat2 = nullptr;
    QLabel* m_picture = nullptr;
    QVBoxLayout* m_text = nullptr;
};

} // namespace rk::catalogue
