/*
 * Records every prompt in order and answers questions from the queue that answer() fills.
 */
#include "testsupport/scriptedprompter.h"

#include <gtest/gtest.h>

namespace rk::test {

void ScriptedPrompter::message(const QString& caption, const QString& text, Icon icon)
{
    // Messages record Ok as their buttons and consume no queued answer.
    m_prompts.append({Prompt::Message, caption, text, icon, Answer::Ok, {}});
}

void ScriptedPrompter::detailedMessage(const QString& caption, const QString& text, const QString& detail, Icon icon)
{
    m_prompts.append({Prompt::Message, caption, text, icon, Answer::Ok, detail});
}

Answer ScriptedPrompter::ask(const QString& caption, const QString& text, Icon icon, Answers buttons)
{
    m_prompts.append({Prompt::Question, caption, text, icon, buttons, {}});
    // An unexpected question fails the test but still returns Cancel when offered, otherwise No,
    // so the code under test takes its refusing path.
    if (m_answers.empty()) {
        ADD_FAILURE() << "Unexpected question: " << text.toStdString();
        return buttons.testFlag(Answer::Cancel) ? Answer::Cancel : Answer::No;
    }
    // Answers are taken in the order they were queued, whatever the question's text.
    const Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Prompt& p : m_prompts)
        out << p.text;
    return out;
}

} // namespace rk::test
