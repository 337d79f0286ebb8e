#pragma once
// The one way operations talk to the person at the counter.
//
// Operations never open widgets. They report messages and ask questions
// through a Prompter; windows implement it with real message boxes, tests
// with a scripted double that answers from a queue and records every text.
// A subsystem that needs small value dialogs (payment, change, period, ...)
// declares its own interface deriving from Prompter.

#include <QFlags>
#include <QString>

namespace rk {

enum class Icon { None, Information, Warning, Question, Error };

// NoByDefault is not a button: added to a Yes/No question that deletes or
// undoes something, it makes No the button Enter presses.
enum class Answer { None = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, NoByDefault = 0x10 };
Q_DECLARE_FLAGS(Answers, Answer)
Q_DECLARE_OPERATORS_FOR_FLAGS(Answers)

class Prompter {
public:
    virtual ~Prompter();

    // A message box with an OK button. An empty caption is the plain
    // message window that has no caption of its own.
    virtual void message(const QString& caption, const QString& text, Icon icon) = 0;

    // A message whose reason in detail (the database's own words, say) is
    // shown beneath the text.
    virtual void detailedMessage(const QString& caption, const QString& text, const QString& detail, Icon icon)
    {
        Q_UNUSED(detail);
        message(caption, text, icon);
    }

    // A question; returns the button pressed (Cancel/No when closed).
    virtual Answer ask(const QString& caption, const QString& text, Icon icon,
                       Answers buttons) = 0;

    // Conveniences for the two common shapes.
    bool confirmOkCancel(const QString& caption, const QString& text, Icon icon)
    {
        return ask(caption, text, icon, Answer::Ok | Answer::Cancel) == Answer::Ok;
    }
    bool confirmYesNo(const QString& caption, const QString& text, Icon icon = Icon::Question)
    {
        return ask(caption, text, icon, Answer::Yes | Answer::No) == Answer::Yes;
    }
    // A Yes/No question that deletes or undoes something: No is the default.
    bool confirmDestructive(const QString& caption, const QString& text, Icon icon = Icon::Question)
    {
        return ask(caption, text, icon, Answer::Yes | Answer::No | Answer::NoByDefault) == Answer::Yes;
    }
};

// An implementation of a feature's prompter extension (ItemUi,
// PeriodPrompter, ...) that passes the plain messages and questions on to
// another prompter and adds only its own dialogs:
//   class WidgetItemUi final : public rk::Forwarding<ItemUi> { ... };
template <typename Interface> class Forwarding : public Interface {
public:
    explicit Forwarding(Prompter& to) : m_to(&to) {}

    void message(const QString& caption, const QString& text, Icon icon) override
    {
        m_to->message(caption, text, icon);
    }
    void detailedMessage(const QString& caption, const QString& text, const QString& detail, Icon icon) override
    {
        m_to->detailedMessage(caption, text, detail, icon);
    }
    Answer ask(const QString& caption, const QString& text, Icon icon, Answers buttons) override
    {
        return m_to->ask(caption, text, icon, buttons);
    }

protected:
    Prompter& forwardedTo() const { return *m_to; }

private:
    Prompter* m_to;
};

// The two captions the system's message boxes carry. They differ only in the
// case of one letter, so their names differ in more than that.
inline const QString kCaptionSmallV = QStringLiteral("Quorvane");
inline const QString kCaptionCapitalV = QStringLiteral("QuorVane");

// The application's one error box: a failure an operation does not handle
// itself (a database error, a conflict with another counter) is shown with
// this caption and the error icon, its text first and the engine's own
// words beneath when they say more.
inline const QString kCaptionError = QStringLiteral("Reel Keeper");

// What a message box without a caption of its own is titled (the window
// manager would otherwise show the program's file name).
inline const QString kProgramTitle = QStringLiteral("Reel Keeper");
void reportError(Prompter& prompter, const QString& text, const QString& detail = {});

} // namespace rk
