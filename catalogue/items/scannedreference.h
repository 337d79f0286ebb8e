#pragma once
// References read by a barcode scanner. The labels carry Code 39's
// modulo-43 check character; a scanner set to transmit it sends one
// character more than the stored reference ("1000203" for 100020). Every
// window that looks a scanned or typed reference up goes through
// `findReference`, so such a reference is found wherever it is read.

#include <QString>

#include <optional>
#include <utility>

namespace rk::catalogue {

// Code 39's check character of `text` in its full-ASCII form (the form the
// labels print: a lower-case letter is "+" and the capital, and so on).
// A null QChar when `text` is empty or holds a character outside ASCII.
QChar code39CheckCharacter(const QString& text);

// `typed` without its last character when that character is the check
// character of the rest; nullopt otherwise.
std::optional<QString> withoutCheckCharacter(const QString& typed);

// Looks `reference` up with `find` (which returns an optional-like value).
// Only when nothing is found and the last character is the valid check
// character of the rest is the rest looked up; when that is found,
// `reference` becomes the rest.
template <class Find>
auto findReference(QString& reference, Find&& find) -> decltype(find(reference))
{
    auto found = find(reference);
    if (found)
        return found;
    if (const std::optional<QString> rest = withoutCheckCharacter(reference)) {
        auto again = find(*rest);
        if (again) {
            reference = *rest;
            return again;
        }
    }
    return found;
}

} // namespace rk::catalogue
