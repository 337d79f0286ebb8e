/*
 * Builds the "Customer" group box: a larger bold name line and a wrapping address above two
 * side-by-side form columns of facts, with a fixed-size picture on the right. load reads the
 * member through MemberStore, fills every label, and fetches the picture through pictureToShow, so
 * a database failure while fetching it does not escape.
 */
#include "catalogue/members/memberpanel.h"
#include "catalogue/members/member.h"
#include "catalogue/members/memberpicture.h"

#include "session/session.h"
#include "widgets/counterlabels.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace rk::catalogue {

MemberPanel::MemberPanel(QWidget* parent) : QGroupBox(QStringLiteral("Customer"), parent)
{
    m_name = new QLabel(this);
    QFont nameFont = m_name->font();
    // Scales the label's own size, so 9 pt becomes 12.6 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_address = valueLabel(this);
    m_address->setWordWrap(true);
    m_address->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_memberId = valueLabel(this);
    m_tel = valueLabel(this);
    m_joined = valueLabel(this);
    m_email = valueLabel(this);
    m_feeDue = valueLabel(this);
    m_dat1 = valueLabel(this);
    m_dat2 = valueLabel(this);
    auto* facts = new QFormLayout;
    facts->addRow(QStringLiteral("Ref #:"), m_memberId);
    facts->addRow(QStringLiteral("Tel:"), m_tel);
    facts->addRow(QStringLiteral("Email:"), m_email);
    facts->addRow(QStringLiteral("Joined:"), m_joined);
    auto* facts2 = new QFormLayout;
    facts2->addRow(QStringLiteral("Member fee due: "), m_feeDue);
    facts2->addRow(QStringLiteral("Your Data 1:"), m_dat1);
    facts2->addRow(QStringLiteral("Your Data 2:"), m_dat2);
    m_picture = new QLabel(this);
    // A fixed 110 × 130 frame keeps the layout from changing with each picture's size.
    m_picture->setFixedSize(110, 130);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    // Kept as a member so textColumn() lets a window add its own buttons under the facts.
    m_text = new QVBoxLayout;
    m_text->addWidget(m_name);
    m_text->addWidget(m_address);
    auto* factRow = new QHBoxLayout;
    factRow->addLayout(facts, 1);
    factRow->addLayout(facts2, 1);
    m_text->addLayout(factRow);
    auto* layout = new QHBoxLayout(this);
    // Text takes all spare width (stretch 1); the picture keeps its size and sits at the top.
    layout->addLayout(m_text, 1);
    layout->addWidget(m_picture, 0, Qt::AlignTop);
}

bool MemberPanel::load(Session& session, int subsId)
{
    const std::optional<Member> m = MemberStore(session).find(subsId);
    // Returns before touching any label, so the previous member stays shown when this one is gone.
    if (!m)
        return false;
    // Joined with single spaces, so an empty initial leaves two spaces between first and last
    // name.
    m_name->setText(m->firstName + QLatin1Char(' ') + m->initial + QLatin1Char(' ') + m->lastName);
    m_address->setText(m->address);
    m_memberId->setText(m->id);
    m_tel->setText(m->tel);
    m_joined->setText(shortDateText(m->joinDate));
    m_email->setText(m->email);
    m_feeDue->setText(shortDateText(m->expiryDate));
    m_dat1->setText(m->dat[0]);
    m_dat2->setText(m->dat[1]);
    // pictureToShow returns "" when there is no picture to show.
    showPicture(m_picture, pictureToShow(session.db, m->picFile, session.picturesDir));
    return true;
}

} // namespace rk::catalogue
