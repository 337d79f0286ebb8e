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

} // namespace rk
