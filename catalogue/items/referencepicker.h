#pragma once
// The reference picker: "Type or barcode scan the items reference number".
// The worker types or scans a reference and presses Ok, or opens the search
// window with "Search (F2)..." (or F2) to fill the box. The picker knows
// nothing of the table it looks in: the caller gives it the look-up (which
// explains a refusal itself) and the search.
//
// Rental-item mode is here (pickItemReference); product mode is
// pickProductReference in catalogue/products/productpicker.h.

#include "catalogue/items/item.h"
#include "session/session.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace rk::catalogue {

// Rental-item mode: FILMID of the item whose reference was entered, or -1
// when cancelled. ItemScope::ForSale restricts it (and its search) to items
// marked "For Sale".
int pickItemReference(rk::Session& session, QWidget* parent, ItemScope scope = ItemScope::All);

class ReferencePicker : public QDialog {
    Q_OBJECT
public:
    // The key for a typed reference, or nullopt after telling the worker why.
    using Lookup = std::function<std::optional<int>(const QString& typed)>;
    // The search window: the chosen reference, or nullopt when cancelled.
    using Search = std::function<std::optional<QString>()>;

    ReferencePicker(Lookup lookup, Search search, QWidget* parent = nullptr);

    // The chosen key; -1 unless the picker closed with OK.
    int key() const { return m_key; }

    QLineEdit* referenceEdit() const { return m_reference; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* searchButton() const { return m_search; }

    void openSearch();

protected:
    void keyPressEvent(QKeyEvent* event) override; // F2: the search window

private:
    void okClicked();

    Lookup m_lookup;
    Search m_searchFn;
    int m_key = -1;
    QLineEdit* m_reference = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace rk::catalogue
