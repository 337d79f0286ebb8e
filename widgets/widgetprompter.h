#pragma once
// Prompter for windows: real message boxes parented on a window. The window
// may be set after construction, for a window that is created after (and
// given) its prompter.

#include "common/prompter.h"

#include <QPointer>
#include <QWidget>

namespace rk {

class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setWindow(QWidget* window) { m_parent = window; }
    void message(const QString& caption, const QString& text, Icon icon) override;
    void detailedMessage(const QString& caption, const QString& text, const QString& detail, Icon icon) override;
    Answer ask(const QString& caption, const QString& text, Icon icon, Answers buttons) override;

private:
    QPointer<QWidget> m_parent;
};

// A window's prompter: the one it was given (a test's), or else message
// boxes of its own parented on the window.
class OwnOrGivenPrompter final : public Forwarding<Prompter> {
public:
    OwnOrGivenPrompter(QWidget* window, Prompter* given)
        : Forwarding<Prompter>(given ? *given : m_own), m_own(window)
    {
    }
    OwnOrGivenPrompter(const OwnOrGivenPrompter&) = delete;
    OwnOrGivenPrompter& operator=(const OwnOrGivenPrompter&) = delete;
    Prompter* operator->() { return this; }
    Prompter& operator*() { return *this; }

private:
    WidgetPrompter m_own;
};

} // namespace rk
