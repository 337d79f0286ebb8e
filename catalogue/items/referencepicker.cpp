/*
 * A modal dialog that asks for a reference and passes it to a look-up the caller supplies. A key
 * closes the dialog with that key, and a miss keeps it open with the text selected for another
 * try. F2 or the Search button runs the caller's search and copies a chosen reference into the
 * box. pickItemReference supplies both callbacks for rental items.
 */
#include "catalogue/items/referencepicker.h"

#include "catalogue/items/item.h"
#include "catalogue/items/itempick.h"
#include "catalogue/items/itemsearchdialog.h"
#include "widgets/widgetprompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace rk::catalogue {

ReferencePicker::ReferencePicker(Lookup lookup, Search search, QWidget* parent)
    : QDialog(parent), m_lookup(std::move(lookup)), m_searchFn(std::move(search))
{
    setWindowTitle(QStringLiteral("Reference #"));
    auto* label = new QLabel(QStringLiteral("Type or barcode scan the items reference number"), this);
    m_reference = new QLineEdit(this);
    m_reference->setMaxLength(itemsize::kRef);
    m_search = new QPushButton(QStringLiteral("Search (F2)..."), this);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Only Ok is the default, so Enter in the box presses Ok and never Search or Cancel.
    m_search->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_search);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_reference);
    layout->addLayout(buttons);

    connect(m_search, &QPushButton::clicked, this, &ReferencePicker::openSearch);
    connect(m_ok, &QPushButton::clicked, this, &ReferencePicker::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_reference->setFocus();
}

void ReferencePicker::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F2 is taken here; every other key, such as Escape, goes to QDialog's own
    // handling.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        openSearch();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReferencePicker::openSearch()
{
    // Without a search callback, F2 and the button do nothing.
    if (!m_searchFn)
        return;
    if (const auto ref = m_searchFn()) {
        m_reference->setText(*ref);
        m_reference->setFocus();
    }
}

void ReferencePicker::okClicked()
{
    // The look-up shows its own message on a miss, so here only focus and selection change.
    const auto key = m_lookup(m_reference->text());
    if (!key) {
        m_reference->setFocus();
        m_reference->selectAll();
        return;
    }
    m_key = *key;
    accept();
}

int pickItemReference(rk::Session& session, QWidget* parent, ItemScope scope)
{
    // self and prompter are set only after the picker exists, since both need its address. The
    // lambdas capture them by reference and run only inside exec(), when both are set.
    ReferencePicker* self = nullptr;
    std::unique_ptr<rk::WidgetPrompter> prompter;
    ReferencePicker picker(
        [&](const QString& typed) -> std::optional<int> {
            try {
                // A database error is reported and counts as a miss, so the picker stays open.
                return pickItemByReference(session.db, typed, scope, *prompter);
            } catch (const db::Error& e) {
                db::report(*prompter, e);
                return std::nullopt;
            }
        },
        [&]() -> std::optional<QString> {
            // The search uses the same scope, with no availability check.
            const auto choice = chooseItem(session, self, ItemSearchOptions{scope, false});
            return choice ? std::optional<QString>(choice->ref) : std::nullopt;
        },
        parent);
    self = &picker;
    prompter = std::make_unique<rk::WidgetPrompter>(&picker);
    return picker.exec() == QDialog::Accepted ? picker.key() : -1;
}

} // namespace rk::catalogue
