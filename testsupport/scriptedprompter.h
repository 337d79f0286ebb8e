#pragma once
// A Prompter for tests: questions are answered from a queue (an empty
// queue fails the test), every message and question is recorded.

#include "common/prompter.h"

#include <QList>
#include <QString>
#include <deque>

namespace rk::test {

struct Prompt {
    enum Kind { Message, Question } kind;
    QString caption;
    QString text;
    Icon icon;
    Answers buttons;
    QString detail; // of a detailed message

    // "caption|text", handy for comparing lists of prompts.
    QString brief() const { return caption + QLatin1Char('|') + text; }
};

class ScriptedPrompter : public Prompter {
public:
    void message(const QString& caption, const QString& text, Icon icon) override;
    void detailedMessage(const QString& caption, const QString& text, const QString& detail, Icon icon) override;
    Answer ask(const QString& caption, const QString& text, Icon icon, Answers buttons) override;

    // Queue the answers of the next questions, in order.
    ScriptedPrompter& answer(Answer a)
    {
        m_answers.push_back(a);
        return *this;
    }

    const QList<Prompt>& prompts() const { return m_prompts; }
    QStringList texts() const;     // texts of every prompt, in order
    QString lastText() const { return m_prompts.isEmpty() ? QString() : m_prompts.last().text; }
    const Prompt& last() const { return m_prompts.last(); }
    void clear()
    {
        m_prompts.clear();
        m_answers.clear();
    }

private:
    QList<Prompt> m_prompts;
    std::deque<Answer> m_answers;
};

} // namespace rk::test
