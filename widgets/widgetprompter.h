#pragma once
// Prompter for windows: real message boxes parented on a window.

#include "common/prompter.h"

#include <QPointer>
#include <QWidget>

namespace rk {

class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* parent) : m_parent(parent) {}
    void message(const QString& caption, const QString& text, Icon icon) override;
    Answer ask(const QString& caption, const QString& text, Icon icon, Answers buttons) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace rk
